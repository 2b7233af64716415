// The scanner's buffer and its directives: line counting, #line, #pragma,
// chunk boundaries, the held character and inserted text, code block
// texts, long tokens, NUL bytes and arbitrary input.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "lexer_test_support.h"
#include "parser/syntax_error.h"

namespace {

using lexertest::ScannedToken;
using lexertest::ScannerRun;

const char *Text(const LData &v) { return reinterpret_cast<const char *>(v.value); }

// ---- Lines and directives ----

TEST(ScannerLines, CountedAtLineFeedsOnly)
{
    ScannerRun scan("a\n\n\nb;c\b\bd\n");
    std::vector<std::string> expected = {
        "1 1 342 IDENTIFIER \"a\"", "4 4 334 EOS -", "4 4 342 IDENTIFIER \"b\"", "4 4 334 EOS -",
        "4 4 342 IDENTIFIER \"c\"", "4 4 334 EOS -", "4 4 342 IDENTIFIER \"d\"", "5 5 334 EOS -",
        "5 5 0 END_OF_INPUT -",
    };
    EXPECT_EQ(scan.Lines(), expected);
    EXPECT_EQ(run.currentLine, 5);
    EXPECT_EQ(run.finfo->line, 5);
    EXPECT_EQ(run.finfo->streamLine, 5);
    EXPECT_EQ(yylex(), END_OF_INPUT);  // and again
}

TEST(ScannerLines, LineDirective)
{
    struct Case {
        const char *source;
        const char *file;  // the file record's name after the source
        int line, streamLine;  // of the last token
    } cases[] = {
        {"#line 120 \"a.src\"\nx", "a.src", 121, 2},
        {"#line 120 \"a.src\"\n#line 5 \"A.SRC\"\nx", "A.SRC", 6, 4},
        {"#line 7 \"b.src\"@\"c.src\"\nx", "b.src", 8, 2},
        {"#line 3 \"T.SRC\"\nx", "T.SRC", 4, 3},  // the run's own file
        {"a\n#line 50 \"z\"\nb", "z", 51, 2},
        {"#line\t9  \"\" x", "", 9, 1},
        {"#line 99999999999999 \"big\"", "big", 2147483647, 1},
    };
    for (const Case &c : cases) {
        ScannerRun scan(c.source);
        LData last{};
        for (int t = yylex(); t != END_OF_INPUT; t = yylex())
            last = yylval;
        if (std::string(c.source).back() == 'x' || std::string(c.source).back() == 'b') {
            EXPECT_EQ(last.line, c.line) << c.source;
            EXPECT_EQ(last.streamLine, c.streamLine) << c.source;
        }
        ASSERT_NE(run.finfo, nullptr);
        EXPECT_STREQ(run.finfo->name, c.file) << c.source;
        EXPECT_STREQ(run.currentFileName, c.file) << c.source;
        EXPECT_EQ(run.currentLine, run.finfo->line) << c.source;
    }
}

TEST(ScannerLines, LineDirectiveNamesAreCut)
{
    std::string name(300, 'n');
    ScannerRun scan("#line 4 \"" + name + "\"\n#line 9 \"" + name + "\"");
    scan.Tokens();
    EXPECT_EQ(std::string(run.finfo->name), name.substr(0, 255));
    EXPECT_EQ(std::string(run.currentFileName), name.substr(0, 127));
    EXPECT_EQ(run.finfo->streamLine, 3);  // the same (cut) name again
    EXPECT_EQ(run.finfo->line, 9);
}

TEST(ScannerLines, LineCountersStopAtTheLimitInsteadOfOverflowing)
{
    ScannerRun scan("#line 2147483647 \"a\"\n\nx");
    std::vector<ScannedToken> tokens = scan.Tokens();
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[1].value.line, INT32_MAX);
    EXPECT_EQ(run.currentLine, INT32_MAX);
    EXPECT_EQ(lynerr::ErrorCount(), 1);  // the blank line beyond the limit
}

// The stream line, which a #line of the same file takes on by one, stops
// at the limit too.
TEST(ScannerLines, TheStreamLineStopsAtTheLimit)
{
    ScannerRun scan("#line 1 \"a\"\nx\n#line 1 \"a\"\ny");
    auto nextName = [] {
        for (int token = yylex(); token != END_OF_INPUT; token = yylex())
            if (token == IDENTIFIER)
                return true;
        return false;
    };
    ASSERT_TRUE(nextName());
    run.finfo->streamLine = INT32_MAX;
    ASSERT_TRUE(nextName());
    EXPECT_EQ(yylval.streamLine, INT32_MAX);
    EXPECT_EQ(yylval.line, 2);
}

TEST(ScannerLines, NotADirective)
{
    EXPECT_EQ(lexertest::Brief("#line 5 noquotes"),
              "CHAR_HASH -, IDENTIFIER \"line\", INTEGER 5, IDENTIFIER \"noquotes\"");
    EXPECT_EQ(lexertest::Brief("#linex"), "CHAR_HASH -, IDENTIFIER \"linex\"");
}

TEST(ScannerPragmas, HandedToTheDirectiveParser)
{
    ScannerRun scan("#pragma LINENUMBER(ON)\nx\n#pragma LINENUMBER(OFF)\n");
    EXPECT_EQ(lexertest::NameAndValue(FormatTokenLine(yylex(), yylval)), "EOS -");
    EXPECT_EQ(yylex(), IDENTIFIER);
    EXPECT_EQ(yylex(), EOS);
    EXPECT_EQ(yylex(), EOS);
    EXPECT_EQ(yylex(), END_OF_INPUT);
    EXPECT_EQ(PragmaVectorGetPragma(scan.graph()->pragmas, 1), 1);
    EXPECT_EQ(PragmaVectorGetPragma(scan.graph()->pragmas, 3), 2);
    EXPECT_EQ(lynerr::ErrorCount(), 0);
}

TEST(ScannerPragmas, RejectedLineIsReportedAndScanningGoesOn)
{
    ScannerRun scan("#line 10 \"a.src\"\n#pragma NONSENSE(1)\nx");
    std::vector<ScannedToken> tokens = scan.Tokens();
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[2].token, IDENTIFIER);
    ASSERT_EQ(lynerr::RunMessages().size(), 1u);
    const lynerr::Diagnostic &m = lynerr::RunMessages()[0];
    EXPECT_EQ(m.code, MSG_BAD_PRAGMA);
    EXPECT_EQ(m.file, "a.src");
    EXPECT_EQ(m.line, 2);  // the stream line
}

TEST(ScannerPragmas, WithoutAGraphNothingIsRecorded)
{
    ScannerRun scan("#pragma LINENUMBER(ON)\n");
    run.currentGraph = nullptr;
    EXPECT_EQ(yylex(), EOS);
    EXPECT_EQ(lynerr::ErrorCount(), 1);
}

TEST(ScannerSignals, ALineEndEndsTheProcessAfterASignal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char *source : {"a\nb", "a\bb"}) {
        EXPECT_EXIT(
            {
                ScannerRun scan(source);
                run.signalCaught = 1;
                scan.Tokens();
            },
            testing::ExitedWithCode(1), "")
            << source;
    }
}

// ---- Operands, observer, runs ----

TEST(ScannerOperands, ExpectOperandAfterEachKindOfToken)
{
    struct Case {
        const char *source;
        int expect;
    } cases[] = {
        {"x", 0},     {"1", 0},     {"1.5", 0},   {"0x1F", 0},   {"'s'", 0},     {"[s]", 0},
        {".T.", 0},   {"NIL", 0},   {"ELSE", 0},  {"__LINE__", 0}, {"&m", 0},    {"{|", 0},
        {"{}", 0},    {"()", 0},    {")", 0},     {"x[1]", 0},   {"}", 0},       {"FIELD->", 0},
        {"ACCESS METHOD ", 0},      {"STATIC FUNCTION ", 0},     {"x :=", 1},    {"x,", 1},
        {"(", 1},     {"x[", 1},    {"1[", 1},    {";", 1},      {"\n", 1},      {"\b", 1},
        {"a->", 1},   {"+", 1},     {"x ?", 1},
        // Keywords after which an expression may begin, as the grammar has
        // them, and others.
        {"IF", 1},    {"RETURN", 1}, {"ELSEIF", 1}, {"CASE", 1},  {"WHILE", 1},   {"TO", 1},
        {"STEP", 1},  {"WITH", 1},   {"NEXT", 0},   {"ENDIF", 0}, {"LOCAL", 0},   {"FIELD", 0},
    };
    for (const Case &c : cases) {
        ScannerRun scan(c.source);
        scan.Tokens();
        EXPECT_EQ(ScannerExpectOperand(), c.expect) << c.source;
    }
}

TEST(ScannerOperands, BracketAfterANumberIsASubscript)
{
    ScannerRun scan("1[2] x]");
    std::vector<ScannedToken> tokens = scan.Tokens();
    ASSERT_EQ(tokens.size(), 6u);
    EXPECT_EQ(tokens[1].token, CHAR_LBRACKET);
    // A syntax error on that bracket reports a misplaced subscript...
    ScannerRun again("1[");
    EXPECT_EQ(again.Tokens().back().token, CHAR_LBRACKET);
    EXPECT_EQ(ChooseSyntaxError(CHAR_LBRACKET).code, MSG_UNEXPECTED_SUBSCRIPT);
    // ... and one on a "]" an unexpected delimiter.
    ScannerRun closing("x]");
    closing.Tokens();
    EXPECT_EQ(ChooseSyntaxError(CHAR_RBRACKET).code, MSG_UNEXPECTED_DELIMITER);
}

struct Observed {
    std::vector<int> tokens;
    std::vector<int> lines;
};

void Observe(int token, const LData &value, void *context)
{
    auto *o = static_cast<Observed *>(context);
    o->tokens.push_back(token);
    o->lines.push_back(value.line);
}

TEST(ScannerObserver, SeesEveryTokenAndTheEnd)
{
    ScannerRun scan("a + 1\nb");
    Observed seen;
    ScannerSetTokenObserver(Observe, &seen);
    std::vector<ScannedToken> tokens = scan.Tokens();
    ASSERT_EQ(seen.tokens.size(), tokens.size() + 1);
    for (size_t i = 0; i < tokens.size(); ++i)
        EXPECT_EQ(seen.tokens[i], tokens[i].token);
    EXPECT_EQ(seen.tokens.back(), END_OF_INPUT);
    EXPECT_EQ(seen.lines.back(), 2);
}

TEST(ScannerRuns, ANewInputStartsAFreshBuffer)
{
    {
        ScannerRun first("alpha beta gamma");
        EXPECT_EQ(yylex(), IDENTIFIER);
    }
    ScannerRun second("z");
    std::vector<ScannedToken> tokens = second.Tokens();
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_STREQ(Text(tokens[0].value), "z");
    EXPECT_EQ(tokens[0].value.line, 1);
}

TEST(ScannerRuns, TokensWithoutAFileRecordCarryLineZero)
{
    ScannerRun scan("a");
    FinfoRelease();
    EXPECT_EQ(yylex(), IDENTIFIER);
    EXPECT_EQ(yylval.line, 0);
    EXPECT_EQ(yylval.streamLine, 0);
}

// ---- Identifiers ----

TEST(ScannerIdentifiers, ShortIdentifiersKeepTenCharacters)
{
    struct Case {
        const char *source;
        const char *tokens;
    } cases[] = {
        {"VeryLongVariableName", "IDENTIFIER \"VeryLongVa\""},
        {"PROCEDURES PROCEDURE", "IDENTIFIER \"PROCEDURES\", PROCEDURE -"},
        {"Parameters_x Parameters", "IDENTIFIER \"Parameters\", PARAMETERS -"},
        {"FIELD(", "IDENTIFIER \"FIELD\", CHAR_LPAREN -"},
        {"LongMacroName&x", "MACRO_IDENTIFIER \"LongMacroName&x\""},
    };
    for (const Case &c : cases) {
        ScannerRun scan(c.source);
        run.shortIdentifiers = 1;
        std::string out;
        std::vector<std::string> lines = scan.Lines();
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            out += (i ? ", " : "") + lexertest::NameAndValue(lines[i]);
        EXPECT_EQ(out, c.tokens) << c.source;
    }
    run.shortIdentifiers = 0;
}

// ---- Unterminated bracket strings ----

TEST(ScannerBracketStrings, UnterminatedOnesAreEchoed)
{
    struct Case {
        const char *source;
        const char *tokens;
        const char *echoed;
    } cases[] = {
        {"x := [abc", "IDENTIFIER \"x\", COLON_ASSIGN 359", "[abc"},
        {"x := [abc\ndef [ok] y", "IDENTIFIER \"x\", COLON_ASSIGN 359, STRING \"ok\", IDENTIFIER \"y\"", "[abc\ndef "},
        {"[a\n", "", "[a\n"},
        {"[\n[]", "STRING \"\"", "[\n"},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStdout();
        std::string tokens = lexertest::Brief(c.source);
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.echoed) << c.source;
        EXPECT_EQ(tokens, c.tokens) << c.source;
    }
    // Lines are not counted inside.
    ScannerRun scan("x := [abc\ndef [ok] y");
    testing::internal::CaptureStdout();
    std::vector<ScannedToken> tokens = scan.Tokens();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(tokens.back().value.line, 1);
}

// ---- The held character and inserted text ----

// At a hook word, text inserted after it (ScannerInsertAfterToken) or
// appended after the source (ScannerAppendAfterSource).
struct Hook {
    const char *word;
    std::string text;
    bool append;
    bool done = false;
    bool inserted = false;
};

void OnHookWord(int token, const LData &value, void *context)
{
    auto *hook = static_cast<Hook *>(context);
    if (hook->done || token != IDENTIFIER || std::strcmp(Text(value), hook->word) != 0)
        return;
    hook->done = true;
    // The held character is a NUL now, as it is while a token's action runs.
    int pos, end, capacity;
    const char *buffer = ScannerGetWindow(&pos, &end, &capacity);
    EXPECT_EQ(buffer[pos + 1], '\0');
    EXPECT_EQ(std::string(buffer + pos - std::strlen(hook->word) + 1), hook->word);
    EXPECT_EQ(capacity, 81920);
    hook->inserted = hook->append ? ScannerAppendAfterSource(hook->text.data(), hook->text.size())
                                  : ScannerInsertAfterToken(hook->text);
}

// The listing of a text, from name and value on.
std::vector<std::string> Listing(const std::string &source, Hook *hook = nullptr)
{
    ScannerRun scan(source);
    if (hook)
        ScannerSetTokenObserver(OnHookWord, hook);
    std::vector<std::string> lines = scan.Lines();
    for (std::string &line : lines)
        line = lexertest::NameAndValue(line);
    return lines;
}

// A filler of words, `size` characters long, ending in a blank.
std::string Filler(size_t size)
{
    std::string s;
    for (int i = 0; s.size() + 8 < size; ++i)
        s += std::string("w") + std::to_string(i % 100000) + " ";
    s.append(size - s.size() - 1, 'z');
    return s + " ";
}

TEST(ScannerInsertion, TextInsertedAfterTheTokenIsScannedNext)
{
    struct Case {
        std::string source;
        std::string text;
        bool append;
        std::string same;  // the source that scans the same
    } cases[] = {
        {"a hook rest", "x1;", false, "a hook x1;rest"},  // after the held blank
        {"hook;b", "x1", false, "hook;x1b"},
        {"hook\nb\n", "\bx1\b", false, "hook\n\bx1\bb\n"},
        {"a hook\n", "x1;", false, "a hook\nx1;"},        // the held character ends the input
        {"a hook", ";x1", false, "a hook;x1"},            // the token does
        // Longer than the buffer's room: it grows.
        {"a hook rest", " " + Filler(100000) + "x1", false, "a hook  " + Filler(100000) + "x1rest"},
        // Before source that is not loaded yet.
        {"a hook " + Filler(81000) + "rest", Filler(5000), false, "a hook " + Filler(5000) + Filler(81000) + "rest"},
        {"a hook b", " x2", true, "a hook b x2"},
        {"hook", " x2", true, "hook x2"},
    };
    for (const Case &c : cases) {
        Hook hook{"hook", c.text, c.append};
        EXPECT_EQ(Listing(c.source, &hook), Listing(c.same)) << c.source.substr(0, 20);
        EXPECT_TRUE(hook.done && hook.inserted);
    }
}

TEST(ScannerInsertion, NearChunkBoundaries)
{
    // The hook word ends just before, at and after the last character of
    // the first chunk (source offset 40959), with more chunks to come.
    for (int shift : {-3, -2, -1, 0, 1}) {
        std::string head = Filler(static_cast<size_t>(40959 - 4 + shift));
        std::string tail = Filler(100000);
        Hook hook{"hook", "x1;", false};
        std::string source = head + "hook\n" + tail;
        EXPECT_EQ(Listing(source, &hook), Listing(head + "hook\nx1;" + tail)) << shift;
    }
}

// What follows inserted text keeps its place in the caller's text, also
// when the buffer grew for the text.
TEST(ScannerInsertion, CodeBlocksAfterTheTextKeepTheirSource)
{
    for (size_t size : {size_t(10), size_t(100000)}) {
        ScannerRun scan("hook {|a| a + 1 } x");
        ASSERT_EQ(yylex(), IDENTIFIER);
        ASSERT_TRUE(ScannerInsertAfterToken(Filler(size)));
        std::vector<std::string> blocks;
        for (int t = yylex(); t != END_OF_INPUT; t = yylex())
            if (t == BLOCK_PARAMS) {
                auto *start = reinterpret_cast<char *>(yylval.value);
                while (yylex() != CHAR_RBRACE) {
                }
                blocks.push_back(CodeBlockSource(start));
            }
        EXPECT_EQ(blocks, (std::vector<std::string>{"{|a| a + 1 }"})) << size;
        int pos, end, capacity;
        ScannerGetWindow(&pos, &end, &capacity);
        EXPECT_EQ(capacity > 81920, size > 81920) << size;
    }
}

// ---- Code block texts ----

TEST(ScannerCodeBlocks, SourceFromTheBraceThroughTheClosingOne)
{
    for (size_t offset : {size_t(0), size_t(40950), size_t(204790)}) {
        std::string block = "{|a| a + " + std::string(30, 'b') + " }";
        std::string source = Filler(offset + 1) + "x := " + block + " + 2";
        ScannerRun scan(source);
        uintptr_t start = 0;
        for (int t = yylex(); t != CHAR_RBRACE; t = yylex()) {
            ASSERT_NE(t, END_OF_INPUT);
            if (t == BLOCK_PARAMS)
                start = yylval.value;
        }
        size_t at = source.find('{');
        EXPECT_EQ(start, reinterpret_cast<uintptr_t>(scan.text().data() + at)) << offset;
        EXPECT_STREQ(CodeBlockSource(reinterpret_cast<char *>(start)), block.c_str()) << offset;
    }
}

TEST(ScannerCodeBlocks, NeverReadsOutsideTheText)
{
    ScannerRun scan("{|| 1 } x");
    const char *text = scan.text().data();
    while (yylex() != CHAR_RBRACE) {
    }
    EXPECT_STREQ(CodeBlockSource(nullptr), "{|| 1 }");
    EXPECT_STREQ(CodeBlockSource(const_cast<char *>(text) + 1000), "");
    EXPECT_STREQ(CodeBlockSource(const_cast<char *>(text) + 3), " 1 }");
    ScannerRun empty("");
    EXPECT_EQ(yylex(), END_OF_INPUT);
    EXPECT_STREQ(CodeBlockSource(nullptr), "");
}

// ---- Chunk boundaries ----

struct Piece {
    std::string text;
    bool separator;
};

std::string RandomText(std::mt19937 &rng, const char *alphabet, size_t n)
{
    size_t k = std::strlen(alphabet);
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += alphabet[rng() % k];
    return s;
}

// Tokens whose text alone scans to the same token anywhere (no context:
// no "[", no arrow, no class or published words), one separator between
// each two. Before each chunk boundary a long name is placed across it.
std::vector<Piece> MakePieces(size_t size, unsigned seed)
{
    static const char *kWords[] = {"IF", "ELSE", "ENDIF", "RETURN", "LOCAL", "WHILE", "ENDDO", "NEXT", "DO", "NIL"};
    static const char *kOperators[] = {"+", "-", "*", "/", ":=", "==", "<=", ">=", "!=", "+=", "**", ".AND.",
                                       ",", "%", "=", "<", ">", "$", "^", ".T.", ".f.", "@", "?"};
    static const char *kSeparators[] = {" ", "\t", "\n", ";", "   ", "\n\n", "\b"};
    std::mt19937 rng(seed);
    std::vector<Piece> pieces;
    size_t length = 0;
    while (length < size) {
        std::string t;
        size_t boundary = (length / 40960 + 1) * 40960;
        int kind = boundary - length < 64 ? -1 : static_cast<int>(rng() % 9);
        switch (kind) {
        case -1: t = "long_" + RandomText(rng, "abcxyz019_", 200); break;
        case 0: t = "v_" + RandomText(rng, "abcdefghijklmnopqrstuvwxyzABCXYZ0123456789_", rng() % 20); break;
        case 1: t = std::to_string(rng() % 3000000000u); break;
        case 2: t = std::to_string(rng() % 1000) + "." + std::to_string(rng() % 1000) + (rng() % 2 ? "e2" : ""); break;
        case 3: t = "0x" + RandomText(rng, "0123456789abcdefABCDEF", 1 + rng() % 10); break;
        case 4: {
            size_t n = rng() % 50 == 0 ? 5000 : rng() % 80;
            char q = rng() % 2 ? '\'' : '"';
            t = q + RandomText(rng, "abc XYZ 019&_.,;:()[]{}", n) + q;
            break;
        }
        case 5: t = kWords[rng() % std::size(kWords)]; break;
        case 6: t = kOperators[rng() % std::size(kOperators)]; break;
        case 7: t = "&m" + RandomText(rng, "abc_1", rng() % 8); break;
        default: t = rng() % 40 == 0 ? "n_" + RandomText(rng, "qrstu", 3000) : "x" + std::to_string(rng() % 100); break;
        }
        pieces.push_back({t, false});
        length += t.size();
        std::string sep = kSeparators[rng() % std::size(kSeparators)];
        pieces.push_back({sep, true});
        length += sep.size();
    }
    return pieces;
}

TEST(ScannerChunks, TokensAcrossChunkBoundariesScanAsTheyDoAlone)
{
    std::vector<Piece> pieces = MakePieces(700000, 20240611u);
    std::string source;
    for (const Piece &p : pieces)
        source += p.text;

    // The expected listing: each piece scanned alone, its lines moved down
    // by the line feeds before it.
    ScannerRun scan("");
    std::map<std::string, std::vector<std::pair<int, LData>>> alone;
    std::vector<std::string> expected;
    int lineFeeds = 0, straddling = 0;
    size_t offset = 0;
    for (const Piece &p : pieces) {
        if (!p.separator && offset / 40960 != (offset + p.text.size() - 1) / 40960)
            ++straddling;
        auto it = alone.find(p.text);
        if (it == alone.end()) {
            std::string copy = p.text;
            _codebuf buf{copy.data(), static_cast<uint32_t>(copy.size())};
            FinfoReplace("t.src");
            ScannerSetInput(&buf);
            std::vector<std::pair<int, LData>> tokens;
            for (int t = yylex(); t != END_OF_INPUT; t = yylex())
                tokens.push_back({t, yylval});
            it = alone.emplace(p.text, tokens).first;
        }
        for (auto [token, value] : it->second) {
            value.line += lineFeeds;
            value.streamLine += lineFeeds;
            expected.push_back(FormatTokenLine(token, value));
        }
        for (char c : p.text)
            lineFeeds += c == '\n';
        offset += p.text.size();
    }
    EXPECT_GE(straddling, static_cast<int>(source.size() / 40960));

    _codebuf buf{source.data(), static_cast<uint32_t>(source.size())};
    FinfoReplace("t.src");
    ScannerSetInput(&buf);
    std::vector<std::string> actual;
    for (int t = yylex(); t != END_OF_INPUT; t = yylex())
        actual.push_back(FormatTokenLine(t, yylval));
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_EQ(actual[i], expected[i]) << "token " << i;
    int pos, end, capacity;
    ScannerGetWindow(&pos, &end, &capacity);
    EXPECT_EQ(capacity, 81920);
}

// ---- Long tokens ----

TEST(ScannerLongTokens, ScannedWholeByGrowingTheBuffer)
{
    struct Case {
        std::string source;
        int token;       // the last token before the end
        size_t length;   // of its text value, when it has one
        int capacity;    // what the window reports afterwards: 0 more than 81920
    } cases[] = {
        {std::string(100, ' ') + std::string(40960, 'a'), IDENTIFIER, 40960, 81920},
        {std::string(100, ' ') + std::string(40961, 'a'), IDENTIFIER, 40961, 81920},
        {std::string(81920, 'a'), IDENTIFIER, 81920, 81920},
        {std::string(81921, 'a'), IDENTIFIER, 81921, 0},
        {std::string(100000, 'a'), IDENTIFIER, 100000, 0},
        {"x '" + std::string(100000, 'b') + "'", STRING, 100000, 0},
        {"x := [" + std::string(100000, 'b') + "]", STRING, 100000, 0},
        {std::string(100000, ' ') + "x", IDENTIFIER, 1, 0},
        {std::string(100000, '\t') + "x", IDENTIFIER, 1, 0},
        {"x" + std::string(100000, '\n'), EOS, 0, 0},
        {"x" + std::string(100000, '\b'), EOS, 0, 0},
        {"#pragma " + std::string(100000, 'c') + "\nx", IDENTIFIER, 1, 0},
        {std::string(50000, '1'), REAL, 0, 81920},
    };
    for (const Case &c : cases) {
        ScannerRun scan(c.source);
        std::vector<ScannedToken> tokens = scan.Tokens();
        ASSERT_FALSE(tokens.empty());
        EXPECT_EQ(tokens.back().token, c.token) << c.source.substr(0, 8);
        if (c.length) {
            EXPECT_EQ(std::strlen(Text(tokens.back().value)), c.length);
        }
        int pos, end, capacity;
        ScannerGetWindow(&pos, &end, &capacity);
        if (c.capacity) {
            EXPECT_EQ(capacity, c.capacity);
        } else {
            EXPECT_GT(capacity, 81920);
        }
    }
    ScannerRun blanks("x" + std::string(100000, '\n') + "y");
    std::vector<ScannedToken> tokens = blanks.Tokens();
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[2].value.line, 100001);
    // A new run starts with the usual capacity again.
    ScannerRun next("x");
    int pos, end, capacity;
    ScannerGetWindow(&pos, &end, &capacity);
    EXPECT_EQ(capacity, 81920);
}

// ---- NUL bytes and arbitrary input ----

TEST(ScannerNul, ANulIsTokenZeroAndScanningCanGoOn)
{
    ScannerRun scan(std::string("a\0b '\0x'", 8));
    EXPECT_EQ(yylex(), IDENTIFIER);
    EXPECT_EQ(yylex(), 0);  // the parser takes it as the end
    EXPECT_EQ(yylval.value, 0u);
    EXPECT_EQ(yylex(), IDENTIFIER);
    EXPECT_STREQ(Text(yylval), "b");
    EXPECT_EQ(yylex(), STRING);  // a NUL inside a string is part of it
    EXPECT_EQ(yylex(), END_OF_INPUT);
    EXPECT_EQ(yylex(), END_OF_INPUT);
}

TEST(ScannerArbitraryInput, NeverCrashesOrHangs)
{
    std::mt19937 rng(7);
    static const char interesting[] = "[]'\"#line pragma {}|;\n\b0x1.e&_ABCmethod static SUPER FIELD->( )\t\r\0";
    for (int round = 0; round < 300; ++round) {
        size_t n = round % 100 == 99 ? 100000 : rng() % 3000;
        std::string text;
        for (size_t i = 0; i < n; ++i)
            text += rng() % 2 ? static_cast<char>(rng() % 256) : interesting[rng() % (sizeof interesting - 1)];
        ScannerRun scan(text);
        parse.inMethod = static_cast<int>(round % 2);
        run.shortIdentifiers = static_cast<int>(round % 3 == 0);
        testing::internal::CaptureStdout();
        // Every call consumes at least one character or ends the input.
        for (size_t calls = 0; calls < n + 2; ++calls)
            yylex();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(yylex(), END_OF_INPUT);
    }
    run.shortIdentifiers = 0;
    parse.inMethod = 0;
}

}  // namespace
