// The documentation file: its sections byte for byte, its name beside the
// class's own file, when it is written, and a file that cannot be.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "command_support.h"
#include "component_test_support.h"

namespace {

using componenttest::ComponentRun;
using componenttest::kFooDocumentation;
using testing_support::ReadFile;
namespace fs = std::filesystem;

class DocumentationFile : public ::testing::Test {
protected:
    std::string Path(const std::string &name) const { return testing_support::TempPath(name); }
};

// The class of the generated-source example: CLASS Foo FROM Bar, property
// Size AS Numeric described "How big", event Click HANDLER onClick.
void ExampleClass(ComponentRun &r)
{
    ComponentRun::AtLine(12);
    BeginPublished();
    r.Property("Size", "Numeric", 0x33, "How big");
    r.Event("Click", "onClick");
    r.Base("Bar");
    r.End("Foo");
}

TEST_F(DocumentationFile, ExampleSectionByteForByte)
{
    {
        ComponentRun r(Path("foo.src").c_str(), true);
        ExampleClass(r);
        EXPECT_EQ(ComponentRun::Codes(), "");
    }
    EXPECT_EQ(ReadFile(Path("foo.dtl")), kFooDocumentation);
}

// Each run appends; the file is never truncated.
TEST_F(DocumentationFile, SectionsAreAppended)
{
    for (int run = 0; run < 2; ++run) {
        ComponentRun r(Path("foo.src").c_str(), true);
        ExampleClass(r);
    }
    EXPECT_EQ(ReadFile(Path("foo.dtl")), std::string(kFooDocumentation) + kFooDocumentation);
}

TEST_F(DocumentationFile, OnlyWithOption44AndOnlyPublishedClassesWriteSections)
{
    {
        ComponentRun r(Path("off.src").c_str(), false);
        ExampleClass(r);
    }
    EXPECT_FALSE(fs::exists(Path("off.dtl")));
    {
        // Without a PUBLISHED label: the file is opened (so made) and gets nothing.
        ComponentRun r(Path("plain.src").c_str(), true);
        r.Property("Size", "Numeric");
        r.Base("Bar");
        r.End("Plain");
    }
    ASSERT_TRUE(fs::exists(Path("plain.dtl")));
    EXPECT_EQ(ReadFile(Path("plain.dtl")), "");
}

TEST(DocumentationSections, TypedMethods)
{
    ComponentRun r;
    BeginPublished();
    r.Parameter(nullptr, "a", "Numeric");
    r.Parameter("ref", "b", "Date");
    LData five = r.Integer(5), description = r.String("Adds"), category = r.Text("Math");
    SetMessageNumber(&five);
    SetMemberDescription(&description);
    SetMemberCategory(&category);
    r.Methods("m", "Logic");
    r.Parameter(nullptr, "item", "Logical");
    r.Methods("show", "Nil");
    DynString doc;
    TheComponentModel().currentClass.EmitDocumentation(doc);
    std::string text = doc.CStr();
    size_t methods = text.find("!MGROUP Methods\n");
    ASSERT_NE(methods, std::string::npos);
    EXPECT_EQ(text.substr(methods, text.find("\n!RIGHTPAGE") - methods),
              "!MGROUP Methods\n"
              "\n"
              "!METHOD :m(<nA> AS Numeric, ref <dB> AS Date) AS Logic\n"
              "!DESCR\n"
              "Adds\n"
              "!END\n"
              "\n"
              "!RETURN\n"
              "!DESCR\n"
              "Returns a value of the data type Logic\n"
              "!END\n"
              "!LONGDESCR\n"
              "!PARA2\n"
              "Reacts to MESSAGE: 5\n"
              "!END\n"
              "\n"  // the separator of consecutive sections
              "\n"
              "!METHOD :show(<oItem> AS Logical) AS Nil\n"
              "!DESCR\n"
              "\n"
              "!END\n"
              "\n"
              "!RETURN\n"
              "!DESCR\n"
              "Returns a value of the data type Nil\n"
              "!END\n"
              "!LONGDESCR\n"
              "!PARA2\n"
              "\n"
              "!END\n");
}

// The initComponent source is made first, so it shows the names as
// declared; the documentation shows them typed.
TEST_F(DocumentationFile, SourceKeepsTheDeclaredParameterNames)
{
    {
        ComponentRun r(Path("m.src").c_str(), true);
        BeginPublished();
        r.Parameter(nullptr, "value", "Numeric");
        r.Methods("m", "Logic");
        r.Base("Bar");
        r.End("Foo");
        EXPECT_NE(ComponentRun::AppendedText().find("{\"m\", {\"value\", \"Numeric\", \"\"}"), std::string::npos);
    }
    EXPECT_NE(ReadFile(Path("m.dtl")).find("!METHOD :m(<nValue> AS Numeric) AS Logic\n"), std::string::npos);
}

TEST(DocumentationSections, ParameterNames)
{
    const struct {
        const char *name, *type, *documented;
    } cases[] = {
        {"value", "Numeric", "nValue"}, {"nValue", "Numeric", "nValue"}, {"Number", "Numeric", "nNumber"},
        {"item", "Logical", "oItem"},   {"b", "Date", "dB"},             {"cName", "CHARACTER", "cName"},
        {"cname", "character", "cCname"}, {"x", "CodeBlock", "cX"},      {"aList", "array", "aList"},
        {"n", "nil", "nN"},             {"o", "Object", "oO"},           {"", "Numeric", "n"},
        {"flag", "logic", "lFlag"},     {"x", "", "oX"},
    };
    for (const auto &c : cases) {
        DynString name;
        name.CopyFrom(DynString(c.name));
        DocumentParameterName(name, DynString(c.type));
        EXPECT_STREQ(name.CStr(), c.documented) << c.name << " AS " << c.type;
    }
}

// Only the last path component loses its extension.
TEST(DocumentationSections, FileNames)
{
    const struct {
        const char *file, *dtl;
    } cases[] = {
        {"foo.src", "foo.dtl"},           {"a.b/c.src", "a.b/c.dtl"},
        {"noext", "noext.dtl"},           {"dir.x/file", "dir.x/file.dtl"},
        {"/abs/v1.2/x.prg", "/abs/v1.2/x.dtl"}, {"name.tar.gz", "name.tar.dtl"},
        {"dir\\sub.x\\file", "dir\\sub.x\\file.dtl"}, {"a/.profile", "a/.profile.dtl"},
        {".src", ".src.dtl"},             {"", ".dtl"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(DocumentationFileName(c.file).CStr(), c.dtl) << c.file;
}

// A #line directive names the file a class is declared in: its section
// goes beside that file, even when the current file has changed by the
// class's end (the generated source renames it to "").
TEST_F(DocumentationFile, BesideTheFileTheClassWasDeclaredIn)
{
    const std::string main = Path("main.src"), part = Path("part.inc");
    {
        ComponentRun r(main.c_str(), true);
        FinfoReplace(part.c_str());  // #line 1 "part.inc"
        BeginPublished();
        r.Property("Size", "Numeric");
        FinfoReplace("");  // #line 12 "" of a generated method
        r.Base("Bar");
        r.End("Foo");

        // A class without a PUBLISHED label ending where the file name is
        // empty goes to the run's file.
        r.Base("Bar");
        r.End("Other");
    }
    EXPECT_NE(ReadFile(Path("part.dtl")).find("!CLASS Foo\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(Path("main.dtl")));
    EXPECT_FALSE(fs::exists(".dtl"));
    EXPECT_FALSE(fs::exists(Path(".dtl")));
}

// A .dtl that cannot be written is reported with the system's reason, and
// the class is finished all the same.
TEST_F(DocumentationFile, UnwritableFileIsReported)
{
    fs::create_directory(Path("dir.dtl"));
    const struct {
        std::string source;
        std::string reason;
    } cases[] = {
        {Path("missing/x.src"), Path("missing/x.dtl") + " (No such file or directory)"},
        {Path("dir.src"), Path("dir.dtl") + " (Is a directory)"},
    };
    for (const auto &c : cases) {
        ComponentRun r(c.source.c_str(), true);
        ComponentRun::AtLine(4);
        ExampleClass(r);
        ASSERT_EQ(lynerr::RunMessages().size(), 1u);
        const lynerr::Diagnostic &m = lynerr::RunMessages()[0];
        EXPECT_EQ(m.code, MSG_DOCUMENTATION_NOT_WRITTEN);
        EXPECT_EQ(m.severity, lynerr::Severity::Warning);
        EXPECT_EQ(m.file, c.source);
        EXPECT_EQ(m.line, 12);
        EXPECT_EQ(m.text, "documentation file not written: " + c.reason);
        EXPECT_EQ(componenttest::FinishedCount(), 1);
    }
}

}  // namespace
