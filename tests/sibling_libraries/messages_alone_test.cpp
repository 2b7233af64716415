// The message library on its own: a message that gives no file names the
// file of the hook the front end installs, else the file of ErrInstall.
#include <gtest/gtest.h>

#include "lynerr.h"

namespace {

const char *included = "part.inc";
const char *Included() { return included; }
const char *NoFile() { return nullptr; }

TEST(MessageLibraryAlone, AMessageWithoutAFileNamesTheCurrentFile)
{
    struct Case {
        const char *(*hook)();
        const char *expected;
    };
    const Case cases[] = {
        {nullptr, "main.src"},   // no hook: the file of ErrInstall
        {NoFile, "main.src"},    // the hook knows no file
        {Included, "part.inc"},  // after a #line "part.inc"
    };
    lynerr::SetOutput(nullptr);
    for (const Case &c : cases) {
        char file[] = "main.src";
        ErrInstall(file);
        ErrSetCurrentFile(c.hook);
        Qe2Error(MSG_SYNTAX, nullptr, 3, nullptr, 0);
        Qe2Error(MSG_SYNTAX, "given.src", 4, nullptr, 0);
        const auto &m = lynerr::RunMessages();
        ASSERT_EQ(m.size(), 2u);
        EXPECT_EQ(m[0].file, c.expected);
        EXPECT_EQ(m[1].file, "given.src");
    }
    ErrSetCurrentFile(nullptr);
}

}  // namespace
