// The same text gives the same graph and messages whatever was compiled
// before it in the process: a run reads nothing that an earlier run left in
// the scanner or on the parser's stacks.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "command_support.h"
#include "compile_support.h"

namespace {

using testing_support::CommandRun;
using testing_support::Compile;
using testing_support::CompileOptions;
using testing_support::Compiled;
using testing_support::GraphTextAndMessages;
using testing_support::LynrirApart;
using testing_support::Source;

// The same for the file at path through the command, in a fresh process
// (every message, follow-on ones included).
std::string RenderedByTheCommand(const std::string &path, const std::string &switches)
{
    CommandRun run = LynrirApart(switches + " --pp=none --all-messages --dump-graph=text " + path);
    // The graph without the line that names its file.
    const std::string header = "file: " + path + "\n";
    std::string r = run.out.rfind(header, 0) == 0 ? run.out.substr(header.size()) : run.out;
    // The messages without what the command shows around them (the source
    // line and caret, the closing count).
    std::istringstream in(run.err);
    for (std::string line; std::getline(in, line);)
        if (!std::regex_search(line, std::regex(R"(^ +\d* \| | generated\.$)")))
            r += line + "\n";
    return r;
}

TEST(RunIndependence, ASecondRunCompilesAsIfAlone)
{
    // Texts that end in the middle of something: an alias, a class heading,
    // an expression (no line end: the [ after it would be a subscript), a
    // deep nesting, a code block.
    const char *const before[] = {
        "x := a->", "CLASS Foo FROM", "x := a", "IF a\nWHILE b\nFOR i := 1 TO 2\nx := (1 + (2",
        "x := {|a| a +", "STATIC PROCEDURE p\nLOCAL a, b, c, d, e, f\nx := 1\n",
    };
    // Fixtures whose graphs reduce empty rules, or whose first token depends
    // on how the scanner was left.
    struct Fixture {
        const char *source;
        CompileOptions options;
        const char *switches;
    } fixtures[] = {
        {"STATIC PROCEDURE\n", {}, ""},
        {"[abc]\n", {}, ""},
        {"IF a\nELSE\nENDIF\n", {.option15 = 0x100}, "--option 15=0x100"},
        {"x := 1\nFUNCTION f\nRETURN 1\n", {.implicitMain = false}, "--no-implicit-main"},
        {"FUNCTION f(a, b)\nLOCAL c\nIF a\nELSEIF b\nELSE\nENDIF\nRETURN {|| }\n", {}, ""},
        {"CLASS K\nENDCLASS\nMETHOD K:m\n", {}, ""},
    };
    for (const Fixture &f : fixtures) {
        const std::string path = Source("alone.src", f.source);
        const std::string alone = RenderedByTheCommand(path, f.switches);
        for (const char *b : before) {
            SCOPED_TRACE(std::string(b) + " | " + f.source);
            Compiled first = Compile(b, f.options, "alone.src");
            Compiled second = Compile(f.source, f.options, path.c_str());
            EXPECT_EQ(GraphTextAndMessages(second.graph, second.messages), alone);
        }
    }
}

}  // namespace
