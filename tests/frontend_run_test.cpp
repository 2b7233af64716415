// One compile run: its steps, what it leaves behind, the process exports.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "driver/run_state.h"
#include "lyngraph.h"
#include "lynerr.h"
#include "lynrir/lynrir.h"

namespace {

class CompileRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        lynerr::SetOutput(nullptr);
        char setup[] = "setup";
        ErrInstall(setup);  // forget the messages of earlier tests
        InitOptions();
        OptionNew(23, longNames, 1, 0);
        OptionNew(42, dumpBuffer, 0, 0);
        OptionNew(43, printGraph, 0, 0);
    }
    _sgraph *Compile(const char *name, const std::string &text)
    {
        source = text;
        _codebuf buf{source.data(), static_cast<uint32_t>(source.size())};
        return FrontEnd(const_cast<char *>(name), &buf);
    }
    std::string source;
    char longNames[11] = "long-names";
    char dumpBuffer[13] = "dump-scanner";
    char printGraph[12] = "print-graph";
    char implicitMain[14] = "implicit-main";
};

TEST_F(CompileRun, NullNameReportsOnceAndTouchesNothing)
{
    long blocks = lynerr::HeapLiveBlocks();
    _sgraph *graphBefore = run.currentGraph;
    _codebuf buf{const_cast<char *>(""), 0};
    EXPECT_EQ(FrontEnd(nullptr, &buf), nullptr);
    ASSERT_EQ(lynerr::RunMessages().size(), 1u);
    EXPECT_EQ(lynerr::RunMessages()[0].code, MSG_NO_SOURCE_NAME);
    EXPECT_EQ(lynerr::HeapLiveBlocks(), blocks);
    EXPECT_EQ(run.currentGraph, graphBefore);
    // A later call with a name works normally.
    _sgraph *g = Compile("after.src", "");
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(lynerr::RunMessages().empty());
    SgraphDelete(g);
}

TEST_F(CompileRun, EmptyTextGivesAnEmptyGraph)
{
    _sgraph *g = Compile("empty.src", "");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->root, 0u);
    EXPECT_NE(g->pragmas, nullptr);
    EXPECT_EQ(lynerr::ErrorCount(), 0);
    SgraphDelete(g);
}

TEST_F(CompileRun, TwoRunsGiveTwoGraphs)
{
    _sgraph *a = Compile("a.src", "");
    _sgraph *b = Compile("b.src", "");
    EXPECT_NE(a, b);
    EXPECT_NE(a->serial, b->serial);
    EXPECT_EQ(run.currentGraph, b);
    EXPECT_STREQ(run.currentFileName, "b.src");
    SgraphDelete(a);
    SgraphDelete(b);
}

TEST_F(CompileRun, FileRecordIsReleasedAndNamesAreCut)
{
    long blocks = lynerr::HeapLiveBlocks();
    std::string name(400, 'n');
    name += ".src";
    _sgraph *g = Compile(name.c_str(), "");
    EXPECT_EQ(GetFinfo(), nullptr);  // released in the last step
    // The message name is cut to the 127 characters the buffer holds.
    EXPECT_EQ(std::strlen(run.currentFileName), 127u);
    EXPECT_EQ(std::string(run.currentFileName), name.substr(0, 127));
    SgraphDelete(g);
    EXPECT_EQ(lynerr::HeapLiveBlocks(), blocks);  // nothing of the run is left

    // The file record holds the first 255 characters.
    Finfo *f = FinfoReplace(name.c_str());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::string(f->name), name.substr(0, 255));
    EXPECT_EQ(f->line, 1);
    EXPECT_EQ(f->streamLine, 1);
    FinfoRelease();
}

// A message reported without a file names the file its line counts in,
// the same name a syntax error at that place shows.
TEST_F(CompileRun, MessagesWithoutAFileNameTheFileOfTheirLine)
{
    _sgraph *g = Compile("ln2.src", "#line 100 \"orders.prg\"\nFUNCTION F(x)\nx := 1\nx := )\n");
    std::vector<std::string> where;
    for (const lynerr::Diagnostic &m : lynerr::RunMessages())
        where.push_back(m.file + ":" + std::to_string(m.line) + " " + std::to_string(m.code & 0xFFFF));
    EXPECT_EQ(where, (std::vector<std::string>{"orders.prg:103 200", "orders.prg:103 105"}));
    SgraphDelete(g);
}

// Line counters stop at the largest number; so does "the line before" of a
// line beyond it (no overflow for the sanitizer build to report).
TEST_F(CompileRun, LinesStopAtTheLimit)
{
    struct Case {
        const char *source;
        std::vector<std::string> where;
    } cases[] = {
        {"x := 1\n#line 2147483647 \"a\"\n", {"a:2147483647 106"}},
        {"x := (#line 2147483647 \"a\"\n", {"a:2147483647 236"}},
    };
    OptionNew(8, implicitMain, 1, 0);
    for (const Case &c : cases) {
        _sgraph *g = Compile("wrap.src", c.source);
        std::vector<std::string> where;
        for (const lynerr::Diagnostic &m : lynerr::RunMessages())
            where.push_back(m.file + ":" + std::to_string(m.line) + " " + std::to_string(m.code & 0xFFFF));
        EXPECT_EQ(where, c.where) << c.source;
        SgraphDelete(g);
    }
}

TEST_F(CompileRun, ShortIdentifiersFollowOption23)
{
    _sgraph *g = Compile("a.src", "");
    EXPECT_EQ(run.shortIdentifiers, 0);
    SgraphDelete(g);
    OptionSet(23, 0);
    g = Compile("a.src", "");
    EXPECT_EQ(run.shortIdentifiers, 1);
    SgraphDelete(g);
}

TEST_F(CompileRun, DebugOutputNeedsOption43)
{
    struct Case {
        int on42, on43;
        bool graph, buffer;
    } cases[] = {{0, 0, false, false}, {1, 0, false, false}, {0, 1, true, false}, {1, 1, true, true}};
    for (const Case &c : cases) {
        OptionSet(42, c.on42);
        OptionSet(43, c.on43);
        ::testing::internal::CaptureStdout();
        _sgraph *g = Compile("d.src", "");
        std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind("YYP:", 0) == 0, c.buffer) << out;
        EXPECT_EQ(!out.empty(), c.graph || c.buffer) << out;
        SgraphDelete(g);
    }
}

TEST(ProcessExports, VersionAndSignals)
{
    // Major version, minor version and build in one word, from the high byte down.
    EXPECT_EQ(qe2RIRVersion(), uint32_t{LYNRIR_VERSION_MAJOR} << 24 | uint32_t{LYNRIR_VERSION_MINOR} << 16 |
                                   uint32_t{LYNRIR_VERSION_BUILD});
    rirRtlaInstalled(0);
    rirAbortIfSignalCatched();  // no signal recorded: returns
    EXPECT_EQ(run.signalCaught, 0);
}

TEST(ProcessExports, CaughtSignalEndsTheProcessWithStatusOne)
{
    EXPECT_EXIT(
        {
            rirSignalWasCatched();
            rirAbortIfSignalCatched();
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            rirRtlaInstalled(1);  // through the runtime's exit
            rirSignalWasCatched();
            rirAbortIfSignalCatched();
        },
        ::testing::ExitedWithCode(1), "");
}

// A signal the driver caught ends a compile at the next line end.
TEST_F(CompileRun, CaughtSignalEndsTheCompileAtTheNextLineEnd)
{
    EXPECT_EXIT(
        {
            rirSignalWasCatched();
            Compile("s.src", "x := 1\ny := 2\n");
            std::exit(0);  // not reached
        },
        ::testing::ExitedWithCode(1), "");
    // Without line ends the scanner never polls; the run completes.
    EXPECT_EXIT(
        {
            rirSignalWasCatched();
            SgraphDelete(Compile("s.src", ""));
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

// The shared library exports the front end's interface and nothing else.
TEST(SharedLibrary, ExportsExactlyTheInterface)
{
    std::string command = std::string("nm -D --defined-only ") + LYNRIR_SHARED_LIBRARY;
    FILE *p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::set<std::string> symbols;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        char type = 0;
        char name[400] = {};
        if (std::sscanf(line, "%*s %c %399s", &type, name) == 2)
            symbols.insert(name);
    }
    ASSERT_EQ(pclose(p), 0);
    const std::set<std::string> expected = {
        "FrontEnd", "FrontEndSetOutputHandler", "qe2RIRVersion", "GetFinfo", "rirRtlaInstalled",
        "rirSignalWasCatched", "rirAbortIfSignalCatched", "InitOptions", "OptionNew", "OptionSet", "OptionSetInt",
        "OptionSetString", "OptionIsSet", "OptionWasSet", "OptionIsDefined", "OptionGet",
        "OptionGetInt", "OptionGetString", "PragmaVectorNew", "PragmaVectorDelete",
        "PragmaVectorReset", "PragmaVectorGetPragma", "PragmaVectorSetPragma"};
    EXPECT_EQ(symbols, expected);
}

}  // namespace
