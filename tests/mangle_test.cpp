// Method and INIT/EXIT procedure names: mangled forms and their parts.
#include <gtest/gtest.h>

#include <string>

#include "lyncbe.h"

namespace {

// A class method's mangled name has a C part between class and method, as in
// "@Foo@C@initComponent"; demangling must skip it and still give back the two names.
struct MangleCase {
    bool classMethod;
    const char *className;
    const char *method;
    const char *mangled;
};

TEST(Mangling, RoundTripsThroughTheParts)
{
    const MangleCase cases[] = {
        {false, "Foo", "getSize", "@Foo@getSize"},
        {true, "Foo", "initComponent", "@Foo@C@initComponent"},
        {false, "a_b", "x", "@a_b@x"},
    };
    for (const MangleCase &c : cases) {
        char *k = const_cast<char *>(c.className);
        char *m = const_cast<char *>(c.method);
        char *mangled = c.classMethod ? mangleClassMethod(k, m) : mangleMethod(k, m);
        EXPECT_STREQ(mangled, c.mangled);
        char out[256];
        // The result is 1 when the part was found. The buffer serves both calls, so each must end
        // its own text.
        EXPECT_EQ(demangleClass(mangled, out, sizeof out), 1u);
        EXPECT_STREQ(out, c.className);
        EXPECT_EQ(demangleMethod(mangled, out, sizeof out), 1u);
        EXPECT_STREQ(out, c.method);
    }
}

TEST(Mangling, PartsAreCutToTheBuffer)
{
    // Longer than the buffer below: of the 300 letters 255 fit, with the last byte left for the
    // NUL. The four-byte buffer likewise keeps three letters of "method".
    std::string longClass(300, 'k');
    char *mangled = mangleMethod(longClass.data(), const_cast<char *>("m"));
    char out[256];
    demangleClass(mangled, out, sizeof out);
    EXPECT_EQ(std::string(out), std::string(255, 'k'));
    char small[4];
    demangleMethod(const_cast<char *>("@K@method"), small, sizeof small);
    EXPECT_STREQ(small, "met");
}

TEST(Mangling, PlainNamesHaveNoParts)
{
    // Filled beforehand to show that a name without parts empties the buffer and does not leave
    // the old text.
    char out[16] = "junk";
    EXPECT_EQ(demangleClass(const_cast<char *>("plain"), out, sizeof out), 0u);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(demangleMethod(nullptr, out, sizeof out), 0u);
}

TEST(Mangling, InitExitNamesAreDistinctAndNotMethods)
{
    // The same name differs by its number, 2 or 3, and by the last argument. None may start with
    // '@', which begins the mangled methods.
    std::string init = mangleInitExitProc(2, const_cast<char *>("Start"), 1);
    std::string exit = mangleInitExitProc(2, const_cast<char *>("Start"), 0);
    std::string other = mangleInitExitProc(3, const_cast<char *>("Start"), 1);
    EXPECT_NE(init, exit);
    EXPECT_NE(init, other);
    EXPECT_NE(init[0], '@');
    EXPECT_NE(init.find("Start"), std::string::npos);
}

}  // namespace
