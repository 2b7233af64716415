// The LR engine: accept and abort, error recovery, the syntax-error codes
// chosen by token, and the stack limit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "command_support.h"
#include "compile_support.h"
#include "output_support.h"
#include "driver/run_state.h"
#include "lexer/scanner.h"
#include "lexer/tokens.h"
#include "parser/parse_trace.h"
#include "parser/parser.h"
#include "parser/syntax_error.h"

namespace {

using testing_support::Compile;
using testing_support::ReadFile;

// The parse of text as FrontEnd sets it up; returns yyparse's result.
struct Parsed {
    int result;
    std::string codes;
    std::string out;
};

Parsed Parse(const std::string &text)
{
    testing_support::Compile("");  // defines the options, resets the run
    lynerr::SetOutput(nullptr);
    std::string source = text;
    _codebuf buf{source.data(), static_cast<uint32_t>(source.size())};
    char name[] = "p.src";
    ScannerSetInput(&buf);
    FinfoReplace(name);
    ErrInstall(name);
    _sgraph *g = Sgraph(64);
    run.currentGraph = g;
    SetCurrentFileName(name);
    run.currentLine = 1;
    testing_support::OutputToStandardOutput output;
    ::testing::internal::CaptureStdout();
    int result = yyparse();
    Parsed p{result, "", ::testing::internal::GetCapturedStdout()};
    for (const lynerr::Diagnostic &m : lynerr::RunMessages()) {
        p.codes += 'E';
        p.codes += std::to_string(m.code & 0xFFFF);
        p.codes += ' ';
        p.codes += std::to_string(m.line);
        p.codes += '\n';
    }
    FinfoRelease();
    SgraphDelete(g);
    run.currentGraph = nullptr;
    return p;
}

TEST(Engine, AcceptsEmptyInputAndLineEndsOnly)
{
    for (const char *text : {"", "\n\n\n", ";\n"}) {
        Parsed p = Parse(text);
        EXPECT_EQ(p.result, 0) << text;
        EXPECT_EQ(p.codes, "") << text;
    }
}

TEST(Engine, RecoversAtTheNextLineEndAndKeepsGoing)
{
    auto c = Compile("x := )\ny := 1\nz := 2\nRETURN\n");
    EXPECT_EQ(c.Codes(), "E0200 1\n");
    // The statements after the bad one are all in MAIN.
    EXPECT_NE(c.Tree().find("identifier \"y\" @2"), std::string::npos);
    EXPECT_NE(c.Tree().find("identifier \"z\" @3"), std::string::npos);
    EXPECT_EQ(Parse("x := )\ny := 1\n").result, 0);
}

TEST(Engine, ErrorsWithinThreeTokensOfTheLastAreNotReported)
{
    // Line 2's error comes one shifted token (the line end) after line 1's;
    // line 3's after more than three.
    Parsed p = Parse("x := )\n)\ny := 1 )\n");
    EXPECT_EQ(p.codes, "E200 1\nE200 3\n");
    EXPECT_EQ(p.result, 0);
}

TEST(Engine, EndOfInputWhileDiscardingAborts)
{
    Parsed p = Parse("x := ) y");
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(p.codes, "E200 1\n");
}

TEST(Engine, StackOverflowPrintsAndReports)
{
    std::string deep = "x := " + std::string(3000, '(') + "1" + std::string(3000, ')') + "\n";
    Parsed p = Parse(deep);
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(p.out, "fatal erro");
    EXPECT_EQ(p.codes, "E304 1\n");
}

struct SyntaxCase {
    const char *source;
    const char *codes;  // "EDDDD line"
};

// What a compile of text read and built: the tokens in the order the engine
// read them, the graph as JSON, the messages.
std::string Outcome(const std::string &text, bool traced)
{
    std::string tokens;
    ScannerSetTokenObserver(
        [](int token, const LData &value, void *out) {
            *static_cast<std::string *>(out) += std::to_string(token) + ":" + std::to_string(value.line) + " ";
        },
        &tokens);
    char *json = nullptr;
    size_t jsonSize = 0;
    ParseTraceEnable(traced);
    testing_support::Compiled c = Compile(text);
    ParseTraceEnable(false);
    ScannerSetTokenObserver(nullptr, nullptr);
    FILE *jsonFile = open_memstream(&json, &jsonSize);
    SgraphWriteJson(c.graph, jsonFile);
    std::fclose(jsonFile);
    std::string outcome = tokens + "\n" + std::string(json, jsonSize) + "\n" + c.Codes(true) + c.stdoutText;
    std::free(json);
    return outcome;
}

// Untraced, the engine takes each chain of unit reductions without an
// action in one step; traced, it makes every reduction. Both read the same
// tokens and build the same graph with the same messages.
TEST(Engine, ChainsOfUnitReductionsChangeNothingButTheSteps)
{
    const std::string sources[] = {
        ReadFile(LYNRIR_EXAMPLES "/accounts.src"),
        ReadFile(LYNRIR_EXAMPLES "/inventory.src"),
        ReadFile(LYNRIR_EXAMPLES "/orders.src"),
        "x := a + b * -c ^ 2 .OR. !d .AND. e[1][2]:f(g, , h) == {|p| p + 1}\n"
        "IF a > b .AND. Alias->Field <> NIL\n   y++\nELSEIF (z)\n   --y\nENDIF\nRETURN x\n",
        "FUNCTION Bad(a, \n   x := := 2\n   y := (1 + \n   RETURN\nFUNCTION Next()\n   RETURN 1 +\n",
        "CLASS Shape FROM Base\n   VAR nSize\n   METHOD Area INLINE ::nSize * 2\nENDCLASS\n"
        "METHOD Shape:Scale(n)\n   ::nSize := ::nSize * n\n   RETURN Self\n",
    };
    for (const std::string &text : sources) {
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(Outcome(text, false), Outcome(text, true)) << text.substr(0, 200);
    }
}

TEST(SyntaxErrors, TheOffendingTokenChoosesTheCode)
{
    const SyntaxCase cases[] = {
        {"IF a\n x := 1\n", "E0218 3\n"},  // end of input: currentLine
        {"x := \"abc\n", "E0205 1\n"},
        {"x := 'abc\n", "E0205 1\n"},
        {"x := @y\n", "E0206 1\n"},
        {"DO p[1]\n", "E0237 1\n"},          // a subscript "[" leaves an operand expected
        {"x := 1]\n", "E0205 1\n"},          // "]" does not
        {"CASE a\n", "E0225 1\n"},
        {"ELSE\n", "E0219 1\n"},
        {"ELSEIF a\n", "E0220 1\n"},
        {"END\n", "E0221 1\n"},
        {"ENDCASE\n", "E0224 1\n"},
        {"ENDDO\n", "E0222 1\n"},
        {"ENDIF\n", "E0221 1\n"},
        {"x := 1\nREQUEST a\n", "E0253 2\n"},
        {"x := 1\nFIELD a\n", "E0234 2\n"},
        {"x := 1\nLOCAL a\n", "E0232 2\n"},
        {"x := 1\nMEMVAR a\n", "E0233 2\n"},
        {"NEXT\n", "E0223 1\n"},
        {"OTHERWISE\n", "E0226 1\n"},
        {"x := 1\nSTATIC a\n", "E0235 2\n"},
        {"1++\n", "E0239 1\n"},
        {"1--\n", "E0240 1\n"},
        {"ENDCLASS\n", "E0251 1\n"},  // any other keyword or phrase token
        {"x := )\n", "E0200 1\n"},    // any other token
        {"x := 1 ?\n", "E0200 1\n"},
    };
    for (const SyntaxCase &c : cases) {
        auto compiled = Compile(c.source);
        std::string errors;
        for (const lynerr::Diagnostic &m : compiled.messages)
            if (m.severity == lynerr::Severity::Error) {
                char line[32];
                std::snprintf(line, sizeof line, "E%04u %d\n", m.code & 0xFFFF, m.line);
                errors += line;
            }
        EXPECT_EQ(errors, c.codes) << c.source;
    }
}

TEST(SyntaxErrors, AnUnexpectedLineEndNamesTheLineItEnds)
{
    // A single line feed ends line 10: currentLine is already 11.
    std::string ten(9, '\n');
    EXPECT_EQ(Parse(ten + "x := \n").codes, "E236 10\n");
    // A ";" on line 10: the report names line 9.
    EXPECT_EQ(Parse(ten + "x := ;\n").codes, "E236 9\n");
    // Two line feeds after line 10: line 11.
    EXPECT_EQ(Parse(ten + "x := \n\n").codes, "E236 11\n");
}

TEST(SyntaxErrors, NothingIsReportedWithoutAToken)
{
    testing_support::Compile("");
    SyntaxError("syntax error", -1);
    SyntaxError(nullptr, CHAR_RPAREN);
    EXPECT_TRUE(lynerr::RunMessages().empty());
}

}  // namespace
