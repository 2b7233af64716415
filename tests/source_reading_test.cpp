// Reading sources: a UTF-8 byte-order mark before the first character is no
// part of the text, and a file or include over the size limit is refused
// before it is read whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "command_support.h"
#include "source_file.h"

namespace {

using testing_support::CommandRun;
using testing_support::Lynrir;
using testing_support::LynrirApart;
using testing_support::Source;
using testing_support::TempPath;

const std::string kMark = "\xEF\xBB\xBF";
const std::string kMistake = "FUNCTION Main()\n   x := )\nRETURN x\n";

std::string Read(const std::string &path, uint64_t limit = lyntext::kDefaultMaxFileSize)
{
    std::string text, reason;
    if (!cli::ReadSourceFile(path, text, reason, limit))
        return "failed: " + reason;
    return text;
}

TEST(SourceReading, TheByteOrderMarkAtTheStartIsLeftOut)
{
    const struct {
        std::string file, text;
    } cases[] = {
        {kMark + "x := 1\r\ny", "x := 1\ny\n"},
        {kMark, ""},
        {kMark + kMark + "x\n", kMark + "x\n"},  // only the first is a mark
        {"x := \"" + kMark + "\"\n", "x := \"" + kMark + "\"\n"},
        {"\xEF\xBBx\n", "\xEF\xBBx\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Read(Source("bom.src", c.file)), c.text) << c.file;
}

// The messages of a file with a mark are those of the file without one:
// the same columns, and the source line shown without the mark; with the
// light preprocessor, without it, and from the standard input.
TEST(SourceReading, AFileWithAByteOrderMarkCompilesAsWithout)
{
    const std::string plain = Source("plain.src", kMistake), marked = Source("marked.src", kMark + kMistake);
    for (const char *options : {"", "--pp=none "}) {
        CommandRun expected = Lynrir(std::string(options) + "--no-color " + plain);
        ASSERT_NE(expected.out.find("plain.src:2:9: error: syntax error"), std::string::npos) << expected.out;
        for (const std::string &run : {std::string(options) + "--no-color " + marked,
                                       std::string(options) + "--no-color - <" + marked}) {
            CommandRun r = Lynrir(run);
            std::string out = expected.out;
            const std::string name = run.find(" - <") != std::string::npos ? "<stdin>" : marked;
            for (size_t at; (at = out.find(plain)) != std::string::npos;)
                out.replace(at, plain.size(), name);
            EXPECT_EQ(r.out, out) << run;
            EXPECT_EQ(r.out.find(kMark), std::string::npos) << run;
        }
    }
}

TEST(SourceReading, AnIncludedFileWithAByteOrderMark)
{
    Source("marked.ch", kMark + "#define LIMIT 10\nFUNCTION Limit()\nRETURN LIMIT\n");
    CommandRun r = Lynrir("--summary " + Source("main.src", "#include \"marked.ch\"\nFUNCTION Main()\nRETURN Limit()\n"));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("0 errors, 0 warnings"), std::string::npos) << r.out;
}

TEST(SourceReading, TheLimitHoldsForEveryKindOfFile)
{
    const std::string exact = Source("exact.src", std::string(1024, '\n'));
    EXPECT_EQ(Read(exact, 1024), std::string(1024, '\n'));
    EXPECT_EQ(Read(exact, 1023), "failed: larger than the limit of 1023 bytes (--max-file-size)");
    // A device that never ends, and a pipe.
    EXPECT_EQ(Read("/dev/zero", 1 << 20), "failed: larger than the limit of 1 MiB (--max-file-size)");
    CommandRun piped = LynrirApart("--max-file-size=2K - <" + exact);
    EXPECT_EQ(piped.status, 0) << piped.err;
    piped = LynrirApart("--max-file-size=1K - < /dev/zero");
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(piped.err,
              "lynrir: cannot read the standard input: larger than the limit of 1 KiB (--max-file-size)\n");
    // With workers, what is left in the pipe is not taken for the text.
    const std::string other = Source("other.src", "x := 1\nRETURN\n");
    for (const char *jobs : {"", "-j 2 "}) {
        piped = LynrirApart(std::string(jobs) + "--max-file-size=1K - " + other, "cat " + exact + " " + exact + " |");
        EXPECT_EQ(piped.status, 2) << jobs;
        EXPECT_EQ(piped.err,
                  "lynrir: cannot read the standard input: larger than the limit of 1 KiB (--max-file-size)\n")
            << jobs;
    }
}

// A regular file over the limit is refused by its size: this one has
// 3 GiB of holes, which reading would take seconds and as much memory for.
TEST(SourceReading, ALargeFileIsRefusedWithoutBeingRead)
{
    const std::string big = Source("big.src", "");
    std::filesystem::resize_file(big, uint64_t{3} << 30);
    CommandRun r = LynrirApart(big + " " + Source("small.src", "x := 1\nRETURN\n"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lynrir: cannot read '" + big + "': larger than the limit of 2 GiB (--max-file-size)\n");
}

TEST(SourceReading, AnIncludeOverTheLimitIsAMessage)
{
    Source("big.ch", std::string(5000, '\n'));
    const std::string main = Source("main.src", "#include \"big.ch\"\n#include \"/dev/zero\"\nx := 1\n");
    CommandRun r = LynrirApart("--no-color --max-file-size=4K " + main);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(main + ":1:1: error: cannot read include file " + TempPath("big.ch") +
                         ": larger than the limit of 4 KiB (--max-file-size) [E0401]"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(main + ":2:1: error: cannot read include file /dev/zero: larger than the limit of 4 KiB"),
              std::string::npos)
        << r.err;
}

TEST(SourceReading, MaxFileSizeTakesBytesOrUnits)
{
    const std::string file = Source("ten.src", "x := 1234\n");  // 10 bytes
    const struct {
        const char *size;
        int status;
    } cases[] = {
        {"10", 0}, {"9", 2},  {"1K", 0}, {"1k", 0}, {"3M", 0}, {"4G", 0},
        {"0", 2},  {"5G", 2}, {"1T", 2}, {"K", 2},  {"1KB", 2}, {"-1", 2}, {"", 2}, {"99999999999", 2},
    };
    for (const auto &c : cases) {
        CommandRun r = Lynrir("--max-file-size=" + std::string(c.size) + " " + file);
        EXPECT_EQ(r.status, c.status) << c.size << "\n" << r.out;
    }
    EXPECT_NE(Lynrir("--max-file-size=5G " + file).out.find("--max-file-size takes a size from 1 to 4G"),
              std::string::npos);
}

}  // namespace
