// The same text gives the same graph and messages whatever was compiled
// before it in the process: a run reads nothing that an earlier run left in
// the scanner or on the parser's stacks.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>

#include "compile_support.h"

namespace {

using testing_support::Compile;
using testing_support::CompileOptions;
using testing_support::Compiled;

// The graph as the command's --dump-graph=text prints it, then the messages
// as it reports them.
std::string Rendered(const Compiled &c)
{
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    SgraphWriteText(c.graph, out);
    std::fclose(out);
    std::string r(text, size);
    std::free(text);
    for (const lynerr::Message &m : c.messages)
        r += lynerr::Format(m) + "\n";
    return r;
}

// The same through the command, in a fresh process.
std::string RenderedByTheCommand(const std::string &source, const std::string &switches)
{
    const std::string path = ::testing::TempDir() + "alone.src";
    std::ofstream(path, std::ios::binary) << source;
    const std::string errors = ::testing::TempDir() + "alone.err";
    const std::string command = std::string(LYNRIR_CLI) + " " + switches + " --pp=none --dump-graph=text " + path + " 2>" + errors;
    std::string r;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
            r.append(buffer, n);
        pclose(p);
    }
    // The messages without what the command shows around them (the source
    // line and caret, the closing count).
    std::ifstream in(errors, std::ios::binary);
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
        const std::string alone = RenderedByTheCommand(f.source, f.switches);
        for (const char *b : before) {
            SCOPED_TRACE(std::string(b) + " | " + f.source);
            Compiled first = Compile(b, f.options, "alone.src");
            Compiled second = Compile(f.source, f.options, (::testing::TempDir() + "alone.src").c_str());
            EXPECT_EQ(Rendered(second), alone);
        }
    }
}

}  // namespace
