// The limits of the front end: each input beyond one ends in a defined
// outcome that the run reports, and the run after it compiles as usual.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_support.h"
#include "compile_support.h"

namespace {

using testing_support::Compile;
using testing_support::Compiled;
using testing_support::LynrirApart;
using testing_support::Source;

int CountOf(const Compiled &c, uint32_t code)
{
    int n = 0;
    for (const lynerr::Diagnostic &m : c.messages)
        n += m.code == code;
    return n;
}

std::string Repeated(const std::string &piece, int times)
{
    std::string out;
    out.reserve(piece.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The texts of the graph's nodes of a kind, in node order.
std::vector<std::string> TextsOf(const Compiled &c, unsigned kind)
{
    std::vector<std::string> texts;
    for (uint32_t n = 1; c.graph && n < c.graph->count; ++n) {
        const SNODE &node = c.graph->nodes[n];
        if (node.kind == kind && node.data)
            texts.emplace_back(reinterpret_cast<const char *>(node.data));
    }
    return texts;
}

// ---- The parser's stack: 2048 entries ----

// "x := " and n parentheses around 1 need n + 5 entries: four for the
// states below the first parenthesis, one for each parenthesis and one for
// the number.
std::string Parenthesised(int n)
{
    std::string text = "x := ";
    text += std::string(static_cast<size_t>(n), '(');
    text += "1";
    text += std::string(static_cast<size_t>(n), ')');
    text += "\n";
    return text;
}

TEST(Limits, TheParserStackHolds2048Entries)
{
    Compiled fits = Compile(Parenthesised(2043));
    EXPECT_EQ(fits.Errors(), "");
    EXPECT_EQ(fits.stdoutText, "");

    Compiled over = Compile(Parenthesised(2044));
    EXPECT_EQ(over.stdoutText, "fatal erro");
    EXPECT_EQ(over.Errors(), "E0304 1\n");
    EXPECT_NE(over.graph, nullptr);
}

// Nesting far deeper than the stack: one overflow report at the line where
// the stack filled, the graph of what was built, and a next run that
// compiles as if nothing had happened.
TEST(Limits, DeepNestingEndsInOneOverflowReport)
{
    struct Case {
        const char *name;
        std::string source;
        const char *errors;
    } cases[] = {
        {"5000 parentheses", Parenthesised(5000), "E0304 1\n"},
        {"3000 nested IFs", "x := 1\n" + Repeated("IF x\n", 3000) + "x := 2\n" + Repeated("ENDIF\n", 3000),
         "E0304 684\n"},
        {"5000 nested array braces", "x := " + Repeated("{", 5000) + "1" + Repeated("}", 5000) + "\n", "E0304 1\n"},
        {"3000 nested code blocks", "x := " + Repeated("{|| ", 3000) + "1" + Repeated("}", 3000) + "\n",
         "E0304 1\n"},
        {"3000 nested subscripts", "x := a" + Repeated("[1", 3000) + Repeated("]", 3000) + "\n", "E0304 1\n"},
        {"3000 nested calls", "x := " + Repeated("f(", 3000) + "1" + Repeated(")", 3000) + "\n", "E0304 1\n"},
        {"2000 nested DO CASE", "x := 1\n" + Repeated("DO CASE\nCASE x\n", 2000) + Repeated("ENDCASE\n", 2000),
         "E0304 684\n"},
        {"a class in a deep expression",
         "CLASS K FROM B\nPUBLISHED:\nPROPERTY p AS Numeric DESCRIPTION " + Repeated("(", 3000) + "\"d\"" +
             Repeated(")", 3000) + "\nENDCLASS\n",
         "E0304 3\n"},
    };
    const std::string after = "FUNCTION f(a)\nRETURN a + (1)\n";
    const std::string expected = Compile(after).Tree();
    for (const Case &c : cases) {
        Compiled deep = Compile(c.source);
        EXPECT_EQ(deep.stdoutText.substr(0, 10), "fatal erro") << c.name;
        EXPECT_EQ(deep.Errors(), c.errors) << c.name;
        EXPECT_NE(deep.graph, nullptr) << c.name;
        Compiled next = Compile(after);
        EXPECT_EQ(next.Codes(), "") << c.name;
        EXPECT_EQ(next.Tree(), expected) << c.name;
    }
}

// ---- Loops nested deeper than 511 ----

TEST(Limits, LoopsNestDeeperThan511)
{
    // Real nesting fills the parser's stack first: four entries a WHILE.
    auto nested = [](int n) {
        return "FUNCTION f\n" + Repeated("WHILE x\n", n) + "BEGIN SEQUENCE\nEXIT\nEND\n" + Repeated("ENDDO\n", n) +
               "RETURN 1\n";
    };
    EXPECT_EQ(Compile(nested(500)).Errors(), "E0244 503\n");
    Compiled deep = Compile(nested(600));
    EXPECT_EQ(deep.stdoutText, "fatal erro");
    EXPECT_EQ(CountOf(deep, MSG_PARSER_STACK_OVERFLOW), 1);
    // Loop headings that an error cut short leave their loop counted: the
    // depth passes 511 and the checks go on working there.
    Compiled broken = Compile("FUNCTION f\n" + Repeated("WHILE\n", 600) + "BEGIN SEQUENCE\nEXIT\nEND\nRETURN 1\n");
    EXPECT_EQ(CountOf(broken, MSG_EXIT_IN_SEQUENCE), 1);
    Compiled forLoops = Compile("FUNCTION f\n" + Repeated("FOR i :=\n", 1000) + "BEGIN SEQUENCE\nLOOP\nEND\nRETURN 1\n");
    EXPECT_EQ(CountOf(forLoops, MSG_LOOP_IN_SEQUENCE), 1);
}

// ---- Tokens longer than the scanner's chunk of 40960 characters ----

TEST(Limits, TokensOfAnyLengthAreScannedWhole)
{
    constexpr size_t kMegabytes = 4u << 20;
    const std::string chunkAndOne(40961, 'n');
    const std::string big(kMegabytes, 'b');
    struct Case {
        const char *name;
        std::string source;
        unsigned kind;
        size_t length;  // of the one text of that kind in the graph
    } cases[] = {
        {"an identifier of 40961 characters", "x := " + chunkAndOne + "\n", NK_IDENTIFIER, 40961},
        {"an identifier of 4 MB", "x := " + big + "\n", NK_IDENTIFIER, kMegabytes},
        {"a string of 4 MB", "x := \"" + big + "\"\n", NK_STRING, kMegabytes},
        {"a bracket string of 4 MB", "x := [" + big + "]\n", NK_STRING, kMegabytes},
        {"4 MB of blanks", "x :=" + std::string(kMegabytes, ' ') + "\"s\"\n", NK_STRING, 1},
        {"4 MB of tabs", "x :=" + std::string(kMegabytes, '\t') + "\"s\"\n", NK_STRING, 1},
        {"a directive of 4 MB", "#pragma DEBUG(ON)" + std::string(kMegabytes, ' ') + "\nx := \"s\"\n", NK_STRING, 1},
        {"a macro of 4 MB", "x := &" + big + "\n", NK_MACRO_VAR, kMegabytes + 1},
    };
    for (const Case &c : cases) {
        Compiled compiled = Compile(c.source);
        EXPECT_EQ(compiled.Errors(), "") << c.name;
        std::vector<std::string> texts = TextsOf(compiled, c.kind);
        ASSERT_FALSE(texts.empty()) << c.name;
        EXPECT_EQ(texts.back().size(), c.length) << c.name;
    }
    // A number of 4 MB digits is a real (too big for an integer).
    Compiled digits = Compile("x := " + std::string(kMegabytes, '7') + "\n");
    EXPECT_EQ(digits.Errors(), "");
    EXPECT_EQ(TextsOf(digits, NK_IDENTIFIER), std::vector<std::string>{"x"});
}

// ---- Generated source far larger than the scanner's buffer ----

// 800 published properties with long descriptions: declaration lines and
// an initComponent method of several times the buffer's 81920 characters,
// read whole, and every accessor generated.
TEST(Limits, EightHundredPublishedProperties)
{
    constexpr int kProperties = 800;
    const std::string description(120, 'd');
    std::string source = "CLASS Big FROM ZuObject\nPUBLISHED:\n";
    for (int i = 0; i < kProperties; ++i)
        source += "PROPERTY Property" + std::to_string(i) + " AS Numeric DESCRIPTION \"" + description + "\"\n";
    source += "ENDCLASS\n";
    Compiled c = Compile(source);
    EXPECT_EQ(c.Codes(), "");
    // The getter and setter of every property, in the order declared.
    std::vector<std::string> methods = TextsOf(c, NK_METHOD);
    ASSERT_EQ(methods.size(), 2u * kProperties);
    for (int i = 0; i < kProperties; ++i) {
        EXPECT_EQ(methods[2 * i], "@Big@getProperty" + std::to_string(i));
        EXPECT_EQ(methods[2 * i + 1], "@Big@setProperty" + std::to_string(i));
    }
    // initComponent lists every property with its description: one string
    // node of the description for each.
    int described = 0;
    for (const std::string &text : TextsOf(c, NK_STRING))
        described += text == description;
    EXPECT_EQ(described, 2 * kProperties);  // the DESCRIPTION and the entry
    EXPECT_EQ(TextsOf(c, NK_CLASS_METHOD), std::vector<std::string>{"@Big@C@initComponent"});
}

// ---- #line: long names, numbers beyond 31 bits ----

// Line numbers stop at the largest there is: a directive that sends them
// past it is an error at the directive (once), and the lines beyond it are
// all numbered 2147483647.
TEST(Limits, LineDirectiveNamesAndNumbers)
{
    struct Case {
        const char *name;
        std::string source;
        const char *file;  // of the last syntax error; null: none
        int line;
        int limitLine;  // of the message that the numbers pass the limit (in test.src); 0: none
    } cases[] = {
        {"a number beyond 32 bits", "#line 99999999999999999999 \"a.src\"\nx := )\n", "a.src", INT32_MAX, 1},
        {"2^32", "#line 4294967296 \"a.src\"\n\nx := )\n", "a.src", INT32_MAX, 1},
        {"2^31", "y := 1\n#line 2147483648 \"a.src\"\nx := )\n", "a.src", INT32_MAX, 2},
        {"the largest line, then one more", "#line 2147483647 \"a.src\"\nx := )\n", "a.src", INT32_MAX, 1},
        {"a blank line beyond it", "#line 2147483646 \"a.src\"\n\n\nx := )\n", "a.src", INT32_MAX, 1},
        {"the largest line is the last", "#line 2147483646 \"a.src\"\nx := )\n", "a.src", INT32_MAX, 0},
        {"the last line is the largest, and no more", "#line 2147483647 \"a.src\"\n", nullptr, 0, 0},
        {"line 0", "#line 0 \"a.src\"\nx := )\n", "a.src", 1, 0},
        {"a new #line ends the numbering", "#line 2147483646 \"a.src\"\ny := 1\n#line 4 \"b.src\"\nx := )\n",
         "b.src", 5, 0},
        {"a negative number is no directive", "#line -5 \"a.src\"\n\nx := )\n", "test.src", 3, 0},
        {"a directive without a name is none", "#line 5\n\nx := )\n", "test.src", 3, 0},
    };
    for (const Case &c : cases) {
        Compiled compiled = Compile(c.source);
        const lynerr::Diagnostic *syntax = nullptr;
        int limit = 0;
        for (const lynerr::Diagnostic &m : compiled.messages) {
            EXPECT_GT(m.line, 0) << c.name << ": " << m.text;
            if (m.code == MSG_SYNTAX) {
                syntax = &m;
            } else if (m.code == MSG_LINE_NUMBER_TOO_LARGE) {
                ++limit;
                EXPECT_EQ(m.file, "test.src") << c.name;
                EXPECT_EQ(m.line, c.limitLine) << c.name;
            }
        }
        ASSERT_EQ(syntax != nullptr, c.file != nullptr) << c.name;
        if (syntax) {
            EXPECT_EQ(syntax->file, c.file) << c.name;
            EXPECT_EQ(syntax->line, c.line) << c.name;
        }
        EXPECT_EQ(limit, c.limitLine ? 1 : 0) << c.name;
    }
}

// As the command shows them: every message with its line, none negative.
TEST(Limits, LinesAtTheLimitAsTheCommandShowsThem)
{
    const std::string file = Source("limit.src", "#line 2147483647 \"gen.prg\"\nx := )\nRETURN\n");
    const auto text = LynrirApart("--no-color " + file), json = LynrirApart("--diagnostics=json " + file);
    EXPECT_EQ(text.err, "gen.prg:2147483647:6: error: syntax error: unexpected ')' [E0200]\n" + file +
                            ":1: error: line numbers would pass 2147483647, the largest: the lines beyond it are "
                            "numbered 2147483647 [E0307]\n"
                            "    1 | #line 2147483647 \"gen.prg\"\n"
                            "2 errors generated.\n");
    EXPECT_EQ(json.err.find("\"line\":-"), std::string::npos) << json.err;
    EXPECT_NE(json.err.find("{\"file\":\"gen.prg\",\"line\":2147483647,\"column\":6,"), std::string::npos) << json.err;
}

// Every message of a run names the file alike, however long its name: as
// the file record keeps it, in its first 255 characters.
TEST(Limits, LongFileNamesAreNamedAlikeInEveryMessage)
{
    for (size_t length : {127u, 128u, 200u, 255u, 300u, 5000u}) {
        const std::string name(length, 'n');
        const std::string expected = name.substr(0, 255);
        // A name from #line, and the same as the run's file name.
        Compiled byLine = Compile("#line 7 \"" + name + "\"\nx := )\n#pragma nonsense\nCLASS K\nPUBLISHED:\nENDCLASS\n");
        Compiled byRun = Compile("x := )\n#pragma nonsense\nCLASS K\nPUBLISHED:\nENDCLASS\n", {}, name.c_str());
        for (const Compiled *c : {&byLine, &byRun}) {
            ASSERT_EQ(c->messages.size(), 3u) << length;
            for (const lynerr::Diagnostic &m : c->messages)
                EXPECT_EQ(m.file, expected) << length << " " << m.text;
        }
    }
}

// ---- A source of hundreds of megabytes ----

// One directive line repeated over 300 MB (48 MB in the sanitizer build,
// which is some fifteen times slower): the scanner loads thousands of
// chunks, the directive parser and the pragma vector see millions of lines,
// and the line of the statement after them is counted right. A second or
// two in the plain build; the text is made here and compiled in place.
TEST(Limits, ASourceOfHundredsOfMegabytesOfOneLine)
{
#ifdef LYNRIR_UNDER_ASAN
    constexpr size_t kSize = 48u << 20;
#else
    constexpr size_t kSize = 300u << 20;
#endif
    const std::string line = "#pragma LINENUMBER(ON)\n";
    const size_t lines = kSize / line.size();
    std::string text;
    text.reserve(lines * line.size() + 16);
    text = line;
    while (text.size() * 2 <= lines * line.size())
        text += text;
    text.append(text, 0, lines * line.size() - text.size());
    text += "x := )\n";

    Compiled options = Compile("");  // the options as Compile defines them
    char name[] = "huge.src";
    _codebuf buf{text.data(), static_cast<uint32_t>(text.size())};
    _sgraph *g = FrontEnd(name, &buf);
    ASSERT_NE(g, nullptr);
    std::vector<std::string> errors;
    for (const lynerr::Diagnostic &m : lynerr::RunMessages())
        if (m.severity == lynerr::Severity::Error)
            errors.push_back(lynerr::Format(m));
    EXPECT_EQ(errors, std::vector<std::string>{"huge.src:" + std::to_string(lines + 1) + ":6: error: syntax error: unexpected ')' [E0200]"});
    ASSERT_NE(g->pragmas, nullptr);
    EXPECT_GE(g->pragmas->size, lines);
    EXPECT_EQ(PragmaVectorGetPragma(g->pragmas, 1), 1);
    EXPECT_EQ(PragmaVectorGetPragma(g->pragmas, lines), 1);
    EXPECT_EQ(PragmaVectorGetPragma(g->pragmas, lines + 1), 0);
    SgraphDelete(g);
}

}  // namespace
