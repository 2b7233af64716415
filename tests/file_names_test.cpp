// File names as the machine-readable outputs give them: by their bytes,
// whatever the bytes are.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command_support.h"
#include "compile_unit.h"

namespace {

using testing_support::CommandRun;
using testing_support::LynrirApart;
using testing_support::ReadFile;
using testing_support::Source;
using testing_support::TempPath;

// The bytes of a URI reference (file:// and %XX undone).
std::string UriBytes(std::string uri)
{
    if (uri.rfind("file://", 0) == 0)
        uri.erase(0, 7);
    std::string out;
    for (size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size()) {
            out += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += uri[i];
        }
    }
    return out;
}

// A name in UTF-8 is written as it is; one with other bytes has U+FFFD for
// each of them in "file", never a character of another set, and its bytes
// in "fileUri", as the SARIF log's "uri" has them.
TEST(FileNames, JsonAndSarifNameAFileByItsBytes)
{
    const struct {
        std::string name;
        std::string shown;  // "file", after the directory
        bool withUri;
    } cases[] = {
        {"plain.src", "plain.src", false},
        {"caf\xC3\xA9.src", "caf\xC3\xA9.src", false},
        {"\xFF\xFE.src", "\xEF\xBF\xBD\xEF\xBF\xBD.src", true},
        {"a\xE9" "b.src", "a\xEF\xBF\xBD" "b.src", true},
        {"half\xC3.src", "half\xEF\xBF\xBD.src", true},
    };
    for (const auto &c : cases) {
        const std::string file = Source(c.name, "x := )\n"), log = TempPath("names.sarif");
        CommandRun r = LynrirApart("--diagnostics=json --sarif " + log + " '" + file + "'");
        ASSERT_EQ(r.status, 1) << c.name << "\n" << r.err;
        const nlohmann::json line = nlohmann::json::parse(r.err);
        EXPECT_EQ(line["file"], TempPath(c.shown)) << c.name;
        const nlohmann::json sarif = nlohmann::json::parse(ReadFile(log));
        const std::string uri =
            sarif["runs"][0]["results"][0]["locations"][0]["physicalLocation"]["artifactLocation"]["uri"];
        EXPECT_EQ(UriBytes(uri), file) << c.name;
        if (c.withUri) {
            EXPECT_EQ(line["fileUri"], uri) << c.name;
        } else {
            EXPECT_FALSE(line.contains("fileUri")) << c.name;
        }
    }
}

// A directory whose path is longer than the front end's file record keeps
// (255 characters): made of nested directories under the test's own.
std::string LongDirectory()
{
    std::string dir = TempPath("");
    while (dir.size() < 300)
        dir += std::string(50, 'd') + "/";
    std::filesystem::create_directories(dir);
    return dir;
}

// Messages and the .dtl name the files the command opened, in full: the
// file on the command line and its includes, two of which have the same
// first 255 characters; with the light preprocessor and without it.
TEST(FileNames, LongPathsAreNamedInFull)
{
    const std::string dir = LongDirectory();
    const std::string first = dir + "first.ch", second = dir + "second.ch";
    std::ofstream(first) << "x := )\n";
    std::ofstream(second) << "y := )\n";
    const std::string main = dir + "main.src";
    std::ofstream(main) << "#include \"first.ch\"\n#include \"second.ch\"\nz := )\n";
    CommandRun r = LynrirApart("--no-color --doc " + main);
    EXPECT_EQ(r.status, 1);
    for (const std::string &expected :
         {first + ":1:6: error: syntax error: unexpected ')' [E0200]\n    1 | x := )\n      |      ^\n",
          second + ":1:6: error: syntax error: unexpected ')' [E0200]\n    1 | y := )\n      |      ^\n",
          main + ":3:6: error: syntax error: unexpected ')' [E0200]\n    3 | z := )\n      |      ^\n"})
        EXPECT_NE(r.err.find(expected), std::string::npos) << expected << "\n" << r.err;

    // Without errors the .dtl is written, beside the file in full.
    std::ofstream(main) << "CLASS Foo FROM Bar\nPUBLISHED:\nPROPERTY n AS Numeric\nENDCLASS\n";
    for (const char *pp : {"--pp=light", "--pp=none"}) {
        std::filesystem::remove(dir + "main.dtl");
        CommandRun clean = LynrirApart(std::string(pp) + " --doc " + main);
        EXPECT_EQ(clean.status, 0) << pp << clean.err;
        EXPECT_NE(ReadFile(dir + "main.dtl").find("!CLASS Foo\n"), std::string::npos) << pp;
        std::ofstream(main, std::ios::app) << "x := )\n";
        CommandRun json = LynrirApart(std::string(pp) + " --diagnostics=json " + main);
        EXPECT_EQ(nlohmann::json::parse(json.err)["file"], main) << pp << json.err;
        std::ofstream(main) << "CLASS Foo FROM Bar\nPUBLISHED:\nPROPERTY n AS Numeric\nENDCLASS\n";
    }
}

// The lines a unit hands its sink name the file in full too.
TEST(FileNames, TheSinkHearsTheFullName)
{
    const std::string file = LongDirectory() + "unit.src";
    struct Files final : OutputSink {
        void Write(const OutputLine &line) override { files.emplace_back(line.file); }
        std::vector<std::string> files;
    } sink;
    cli::UnitSettings settings;
    settings.options.push_back({44, true, false, 0});
    cli::UnitResult r = cli::CompileUnit(
        settings, file, "CLASS Foo FROM Bar\nPUBLISHED:\nPROPERTY n AS Numeric\nENDCLASS\n", sink);
    EXPECT_EQ(sink.files, (std::vector<std::string>{file, file}));  // the two accessor notes
    ASSERT_EQ(r.documentation.size(), 1u);
    EXPECT_EQ(r.documentation[0].file, file);
    EXPECT_EQ(r.files, std::vector<std::string>{file});
}

}  // namespace
