// The output sink of a run: every line the front end writes besides its
// numbered messages reaches the sink the caller set, with its kind, file
// and line, and nothing reaches the process's standard output. FrontEnd,
// the C interface, writes the same text on standard output, or hands it to
// the handler a program installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "compile_support.h"
#include "driver/frontend_run.h"
#include "lynerr.h"
#include "parser/parse_trace.h"

namespace {

struct Recorded {
    OutputKind kind;
    std::string file;
    int line;
    std::string text;
};

class Recorder final : public OutputSink {
public:
    void Write(const OutputLine &line) override
    {
        lines.push_back({line.kind, std::string(line.file), line.line, std::string(line.text)});
    }
    // The texts of one kind, joined; and the first such line.
    std::string Text(OutputKind kind) const
    {
        std::string text;
        for (const Recorded &r : lines)
            if (r.kind == kind)
                text += r.text;
        return text;
    }
    const Recorded *First(OutputKind kind) const
    {
        for (const Recorded &r : lines)
            if (r.kind == kind)
                return &r;
        return nullptr;
    }
    std::vector<Recorded> lines;
};

struct Case {
    const char *name;
    std::string source;
    testing_support::CompileOptions options;
    bool traced;
    OutputKind kind;
    std::string text;  // the start of the kind's text
    int line;          // of its first line
};

// The run's sink gets it all; standard output stays empty.
TEST(OutputSink, EveryLineOfARunGoesToTheSinkNoneToStandardOutput)
{
    const std::string nested = "x := " + std::string(3000, '(') + "\n";
    const Case cases[] = {
        {"unclosed bracket string", "x := 1\ny := [abc\n", {}, false, OutputKind::EchoedText, "[abc\n", 2},
        {"generated accessor", "CLASS K FROM ZuObject\n\nPUBLISHED:\n   PROPERTY Size AS Numeric\nENDCLASS\n", {}, false,
         OutputKind::AccessorNote, "Warning: Auto-Generating method: K:getSize\n", 3},
        {"full parser stack", nested, {}, false, OutputKind::FatalError, "fatal erro", 1},
        {"scanner buffer", "x := 1\n", {.dumpBuffer = true}, false, OutputKind::DebugDump, "YYP:", 0},
        {"parse trace", "x := 1\n", {}, true, OutputKind::ParseTrace, "reduce ", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::DefineOptions(c.options);
        lynerr::SetOutput(nullptr);
        std::string source = c.source;
        _codebuf buf{source.data(), static_cast<uint32_t>(source.size())};
        char name[] = "sink.src";
        Recorder sink;
        ParseTraceEnable(c.traced);
        ::testing::internal::CaptureStdout();
        _sgraph *g = FrontEndRun(name, &buf, sink);
        std::fflush(stdout);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        ParseTraceEnable(false);
        SgraphDelete(g);

        EXPECT_EQ(sink.Text(c.kind).substr(0, c.text.size()), c.text);
        const Recorded *first = sink.First(c.kind);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->file, "sink.src");
        if (c.line) {
            EXPECT_EQ(first->line, c.line);
        }
    }
}

// Without a sink of the caller's, FrontEnd writes the same text, in the same
// order, on standard output.
TEST(OutputSink, FrontEndWritesTheSameOnStandardOutput)
{
    const std::string source = "CLASS K FROM ZuObject\nPUBLISHED:\n   PROPERTY Size AS Numeric\nENDCLASS\ny := [abc\n";
    testing_support::DefineOptions({.dumpBuffer = true});
    lynerr::SetOutput(nullptr);
    char name[] = "sink.src";
    std::string a = source, b = source;
    _codebuf bufA{a.data(), static_cast<uint32_t>(a.size())};
    _codebuf bufB{b.data(), static_cast<uint32_t>(b.size())};
    Recorder sink;
    SgraphDelete(FrontEndRun(name, &bufA, sink));
    std::string recorded;
    for (const Recorded &r : sink.lines)
        recorded += r.text;
    ::testing::internal::CaptureStdout();
    SgraphDelete(FrontEnd(name, &bufB));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), recorded);
    EXPECT_NE(recorded.find("[abc"), std::string::npos);
    EXPECT_NE(recorded.find("Warning: Auto-Generating method: K:setSize\n"), std::string::npos);
}

// A program that embeds the library installs a handler of its own: it gets
// every line of FrontEnd's runs, with the kind as the header names it, the
// file, the line and the text, and nothing reaches standard output. A null
// handler gives the lines back to standard output.
TEST(OutputSink, AnInstalledHandlerTakesTheLinesOfFrontEnd)
{
    const std::string source = "CLASS K FROM ZuObject\nPUBLISHED:\n   PROPERTY Size AS Numeric\nENDCLASS\ny := [a\n";
    testing_support::DefineOptions({.dumpBuffer = true});
    lynerr::SetOutput(nullptr);
    char name[] = "sink.src";
    std::string a = source, b = source, c = source;
    _codebuf bufA{a.data(), static_cast<uint32_t>(a.size())};
    _codebuf bufB{b.data(), static_cast<uint32_t>(b.size())};
    _codebuf bufC{c.data(), static_cast<uint32_t>(c.size())};
    Recorder sink;
    SgraphDelete(FrontEndRun(name, &bufA, sink));

    struct Handled {
        std::vector<Recorded> lines;
        bool terminated = true;
    } handled;
    FrontEndSetOutputHandler(
        [](void *context, int kind, const char *file, int32_t line, const char *text, size_t length) {
            auto *h = static_cast<Handled *>(context);
            h->lines.push_back({static_cast<OutputKind>(kind), file, line, std::string(text, length)});
            h->terminated = h->terminated && text[length] == '\0';
        },
        &handled);
    ::testing::internal::CaptureStdout();
    SgraphDelete(FrontEnd(name, &bufB));
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    FrontEndSetOutputHandler(nullptr, nullptr);

    ASSERT_EQ(handled.lines.size(), sink.lines.size());
    for (size_t i = 0; i < sink.lines.size(); ++i) {
        EXPECT_EQ(handled.lines[i].kind, sink.lines[i].kind) << i;
        EXPECT_EQ(handled.lines[i].file, sink.lines[i].file) << i;
        EXPECT_EQ(handled.lines[i].line, sink.lines[i].line) << i;
        EXPECT_EQ(handled.lines[i].text, sink.lines[i].text) << i;
    }
    EXPECT_TRUE(handled.terminated);
    const Recorded *note = sink.First(OutputKind::AccessorNote);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(static_cast<int>(note->kind), LYNRIR_OUTPUT_ACCESSOR_NOTE);
    EXPECT_EQ(note->line, 2);
    EXPECT_EQ(static_cast<int>(sink.First(OutputKind::EchoedText)->kind), LYNRIR_OUTPUT_ECHOED_TEXT);
    EXPECT_EQ(static_cast<int>(sink.First(OutputKind::DebugDump)->kind), LYNRIR_OUTPUT_DEBUG_DUMP);

    ::testing::internal::CaptureStdout();
    SgraphDelete(FrontEnd(name, &bufC));
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("Warning: Auto-Generating method: K:getSize\n"),
              std::string::npos);
}

}  // namespace
