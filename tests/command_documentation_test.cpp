// The .dtl files the command writes with --doc: made afresh by each run,
// every class once, none for a file with errors, into a source or for the
// standard input, never half written, beside the sources or in --doc-dir.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "command_support.h"
#include "compile_unit.h"
#include "component_test_support.h"
#include "documentation_files.h"

namespace {

using componenttest::kFooDocumentation;
using testing_support::CommandRun;
using testing_support::Lynrir;
using testing_support::LynrirApart;
using testing_support::ReadFile;
using testing_support::Source;
using testing_support::TempPath;
namespace fs = std::filesystem;

// The class whose section is kFooDocumentation.
const std::string kFoo = "CLASS Foo FROM Bar\nPUBLISHED:\nPROPERTY Size AS Numeric DESCRIPTION \"How big\"\n"
                         "EVENT Click HANDLER onClick\nENDCLASS\n";
const std::string kPanel = "CLASS Panel FROM Bar\nPUBLISHED:\nPROPERTY n AS Numeric\nENDCLASS\n";
const std::string kUsesFoo = "#include \"foo.ch\"\nFUNCTION Main()\nRETURN Foo():new()\n";

int Sections(const std::string &dtl)
{
    int n = 0;
    for (size_t at = dtl.find("!CLASS "); at != std::string::npos; at = dtl.find("!CLASS ", at + 1))
        ++n;
    return n;
}

// The files of a directory that are not the given ones (temporary files
// left behind).
std::vector<std::string> Others(const std::string &dir, const std::vector<std::string> &known)
{
    std::vector<std::string> others;
    for (const auto &entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end())
            others.push_back(name);
    }
    return others;
}

TEST(CommandDocumentation, EachRunWritesTheFileAfresh)
{
    const std::string file = Source("foo.src", kFoo), dtl = TempPath("foo.dtl");
    Source("foo.dtl", "!CLASS Old\nfrom an earlier run\n");
    for (int run = 0; run < 2; ++run) {
        CommandRun r = Lynrir("--doc " + file);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(ReadFile(dtl), kFooDocumentation);
    }
}

// A class of a header is documented once, however many files include it,
// with workers as well; the sections of several classes keep their order.
TEST(CommandDocumentation, AClassOfASharedHeaderIsWrittenOnce)
{
    Source("foo.ch", kFoo + kPanel);
    const std::string a = Source("a.src", kUsesFoo), b = Source("b.src", kUsesFoo);
    for (const char *jobs : {"", "-j 2 "}) {
        CommandRun r = Lynrir(std::string(jobs) + "--doc " + a + " " + b + " " + a);
        EXPECT_EQ(r.status, 0) << jobs << r.out;
        const std::string dtl = ReadFile(TempPath("foo.dtl"));
        EXPECT_EQ(Sections(dtl), 2) << jobs << dtl;
        EXPECT_EQ(dtl.find(kFooDocumentation), 0u) << jobs << dtl;
        EXPECT_NE(dtl.find("!CLASS Panel\n"), std::string::npos) << jobs << dtl;
    }
}

// A mistake that makes the parser take one class's members for the next
// one's: no documentation at all from that file, and an older .dtl stays.
TEST(CommandDocumentation, AFileWithErrorsWritesNone)
{
    const std::string cascade = Source("cascade.src",
                                       "CLASS Control FROM Base\nPUBLISHED:\nPROPERTY Left AS Numeric\n"
                                       "PROPERTY Top AS Numeric (\n"
                                       "CLASS Button FROM Control\nPUBLISHED:\nPROPERTY Caption AS Character\n"
                                       "ENDCLASS\n");
    const std::string older = Source("older.src", kFoo + "x := )\n");
    Source("older.dtl", "kept");
    const std::string clean = Source("clean.src", kFoo);
    CommandRun r = Lynrir("--doc " + cascade + " " + older + " " + clean);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_FALSE(fs::exists(TempPath("cascade.dtl")));
    EXPECT_EQ(ReadFile(TempPath("older.dtl")), "kept");
    EXPECT_EQ(ReadFile(TempPath("clean.dtl")), kFooDocumentation);
}

// Never into a file that is compiled in the run, by whatever name, nor for
// the standard input: a warning says why.
TEST(CommandDocumentation, NotIntoASourceNorForTheStandardInput)
{
    const std::string self = Source("self.dtl", kFoo);
    fs::create_symlink(self, TempPath("link.src"));
    const std::string link = TempPath("link.src"), linked = TempPath("link.dtl");
    fs::create_symlink(self, linked);
    for (const std::string &file : {self, link}) {
        CommandRun r = LynrirApart("--no-color --doc " + file);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string dtl = file == self ? self : linked;
        EXPECT_EQ(r.err, file + ":2: warning: documentation file not written: " + dtl +
                             " is a source file of this run [W0128]\n    2 | PUBLISHED:\n1 warning generated.\n");
        EXPECT_EQ(ReadFile(self), kFoo);
    }

    const std::string stdinDtl = "<stdin>.dtl";
    fs::remove(stdinDtl);
    CommandRun piped = LynrirApart("--no-color --doc - <" + Source("piped.src", kFoo));
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.err, "<stdin>:2: warning: documentation file not written: the standard input has no file name "
                         "to give it [W0128]\n    2 | PUBLISHED:\n1 warning generated.\n");
    EXPECT_FALSE(fs::exists(stdinDtl));
    EXPECT_EQ(LynrirApart("-w --doc - <" + TempPath("piped.src")).err, "");
}

TEST(CommandDocumentation, DocDirTakesTheFiles)
{
    fs::create_directories(TempPath("src"));
    fs::create_directories(TempPath("doc"));
    const std::string file = Source("src/foo.src", kFoo);
    for (const std::string &form : {"--doc-dir " + TempPath("doc"), "--doc-dir=" + TempPath("doc/")}) {
        fs::remove(TempPath("doc/foo.dtl"));
        CommandRun r = Lynrir(form + " " + file);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(ReadFile(TempPath("doc/foo.dtl")), kFooDocumentation) << form;
        EXPECT_FALSE(fs::exists(TempPath("src/foo.dtl"))) << form;
    }
    // --no-doc after it still has the last word.
    fs::remove(TempPath("doc/foo.dtl"));
    EXPECT_EQ(Lynrir("--doc-dir " + TempPath("doc") + " --no-doc " + file).status, 0);
    EXPECT_FALSE(fs::exists(TempPath("doc/foo.dtl")));
}

// A file that cannot be written is a warning with the system's reason, and
// nothing is left of the attempt: an old file stays whole, and no
// temporary file stays beside it. (A file size limit of 512 bytes stops the
// write half-way through the section.)
TEST(CommandDocumentation, AFailedWriteLeavesNoHalfFile)
{
    const std::string file = Source("foo.src", kFoo + kPanel);
    Source("foo.dtl", "whole\n");
    CommandRun limited = LynrirApart("--no-color --doc " + file, "trap '' XFSZ; ulimit -f 1;");
    EXPECT_EQ(limited.status, 0) << limited.err;
    EXPECT_NE(limited.err.find(file + ":2: warning: documentation file not written: " + TempPath("foo.dtl") +
                               " (File too large) [W0128]"),
              std::string::npos)
        << limited.err;
    EXPECT_EQ(ReadFile(TempPath("foo.dtl")), "whole\n");

    CommandRun missing = LynrirApart("--no-color --doc-dir " + TempPath("none") + " " + file);
    EXPECT_NE(missing.err.find("documentation file not written: " + TempPath("none/foo.dtl") +
                               " (No such file or directory) [W0128]"),
              std::string::npos)
        << missing.err;
    EXPECT_EQ(Others(TempPath(""), {"foo.src", "foo.dtl", "lynrir-stderr.txt"}), std::vector<std::string>{});
}

// A .dtl that is a symbolic link: the file it names gets the text, and
// keeps its mode.
TEST(CommandDocumentation, ALinkedFileIsReplacedWhereItLies)
{
    const std::string file = Source("foo.src", kFoo), real = Source("real.dtl", "old");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, TempPath("foo.dtl"));
    EXPECT_EQ(Lynrir("--doc " + file).status, 0);
    EXPECT_TRUE(fs::is_symlink(TempPath("foo.dtl")));
    EXPECT_EQ(ReadFile(real), kFooDocumentation);
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A unit hands its documentation over and writes no file itself.
TEST(CommandDocumentation, AUnitWritesNoFile)
{
    cli::UnitSettings settings;
    settings.options.push_back({44, true, false, 0});
    struct Ignored final : OutputSink {
        void Write(const OutputLine &) override {}
    } sink;
    const std::string file = TempPath("unit.src");
    cli::UnitResult r = cli::CompileUnit(settings, file, kFoo + "CLASS Plain FROM Bar\nENDCLASS\n", sink);
    ASSERT_EQ(r.documentation.size(), 2u);
    EXPECT_EQ(r.documentation[0].file, file);
    EXPECT_EQ(r.documentation[0].line, 2);
    EXPECT_EQ(r.documentation[0].text, kFooDocumentation);
    EXPECT_EQ(r.documentation[1].text, "");
    EXPECT_FALSE(fs::exists(TempPath("unit.dtl")));
}

TEST(CommandDocumentation, Paths)
{
    const struct {
        const char *file, *dir, *dtl;
    } cases[] = {
        {"a/foo.src", "", "a/foo.dtl"},      {"a/foo.src", "doc", "doc/foo.dtl"},
        {"foo.src", "doc/", "doc/foo.dtl"},  {"/x/y.z/foo", "/d", "/d/foo.dtl"},
        {"a\\b\\foo.src", "d", "d/foo.dtl"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cli::DocumentationPath(c.file, c.dir), c.dtl) << c.file << " " << c.dir;
}

}  // namespace
