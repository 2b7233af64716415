// The preprocessors' token reader: kinds and texts, where a "[" opens a
// string (checked against the front end's own scanner), blanks before a
// token, and the original places of tokens on joined lines.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "lexer/keywords.h"
#include "lexer_test_support.h"
#include "line_text.h"
#include "token_reader.h"

namespace {

using pp::Token;
using pp::TokenKind;
using pp::TokenReader;

const char *KindName(TokenKind kind)
{
    switch (kind) {
    case TokenKind::End: return "end";
    case TokenKind::LineEnd: return "eol";
    case TokenKind::Directive: return "dir";
    case TokenKind::Name: return "name";
    case TokenKind::Number: return "num";
    case TokenKind::String: return "str";
    case TokenKind::UnterminatedString: return "open";
    case TokenKind::Logical: return "log";
    case TokenKind::Operator: return "op";
    case TokenKind::Punctuation: return "punct";
    }
    return "?";
}

// "kind(text)" per token, blank-separated; line ends as "eol".
std::string Tokens(std::string_view text)
{
    TokenReader reader(text, 1);
    std::string out;
    for (Token t = reader.Next(); t.kind != TokenKind::End; t = reader.Next()) {
        out += out.empty() ? "" : " ";
        out += KindName(t.kind);
        if (t.kind != TokenKind::LineEnd)
            out += "(" + std::string(t.text) + ")";
    }
    return out;
}

struct Case {
    const char *text;
    const char *tokens;
};

const Case kCases[] = {
    // Names, numbers (rules 4-8, the longest), and single characters.
    {"x := _a1 + 1", "name(x) op(:=) name(_a1) punct(+) num(1)"},
    {"12 0x1F 0xg 1.5 1.5e-3 1E+3 1.e5 .5", "num(12) num(0x1F) num(0) name(xg) num(1.5) num(1.5e-3) num(1E+3) "
                                            "num(1.e5) num(.5)"},
    {"1. 1.5.3 1e 2e+ 123abc", "num(1) punct(.) num(1.5) num(.3) num(1) name(e) num(2) name(e) punct(+) num(123) "
                               "name(abc)"},
    // Operators, the longest first.
    {"a**=b**c*=d", "name(a) op(**=) name(b) op(**) name(c) op(*=) name(d)"},
    {":= == != <> <= >= -> ++ --", "op(:=) op(==) op(!=) op(<>) op(<=) op(>=) op(->) op(++) op(--)"},
    {":==->>**==", "op(:=) punct(=) op(->) punct(>) op(**=) punct(=)"},
    {"+=-=/=%=^=<>=", "op(+=) op(-=) op(/=) op(%=) op(^=) op(<>) punct(=)"},
    {"$ ! = ^ @ , ; ? \\", "punct($) punct(!) punct(=) punct(^) punct(@) punct(,) punct(;) punct(?) punct(\\)"},
    // Dotted words and logicals in any case; other dots stand alone.
    {".and. .Or. .NOT. .In. .t. .F. .y. .N.",
     "op(.and.) op(.Or.) op(.NOT.) op(.In.) log(.t.) log(.F.) log(.y.) log(.N.)"},
    {".x. a.b .AND", "punct(.) name(x) punct(.) name(a) punct(.) name(b) punct(.) name(AND)"},
    // Strings, and where "[" opens one.
    {"\"a'b\" + 'c\"d' + [e'f\"]", "str(\"a'b\") punct(+) str('c\"d') punct(+) str([e'f\"])"},
    {"a[1] := [s]", "name(a) punct([) num(1) punct(]) op(:=) str([s])"},
    {"f([s], [t])[1]", "name(f) punct(() str([s]) punct(,) str([t]) punct()) punct([) num(1) punct(])"},
    {"1[2] 's'[1] .T.[1] x[1][2]",
     "num(1) punct([) num(2) punct(]) str('s') punct([) num(1) punct(]) log(.T.) punct([) num(1) punct(]) name(x) "
     "punct([) num(1) punct(]) punct([) num(2) punct(])"},
    {"IF [a] $ x .AND. [b]", "name(IF) str([a]) punct($) name(x) op(.AND.) str([b])"},
    {"retu [a]", "name(retu) str([a])"},
    {"returns [a]", "name(returns) punct([) name(a) punct(])"},
    {"x->if [a] ; FIELD->[b]", "name(x) op(->) name(if) punct([) name(a) punct(]) punct(;) name(FIELD) op(->) punct([) "
                               "name(b) punct(])"},
    {"{|| [a]} {|x| [b]}", "punct({) punct(|) punct(|) punct([) name(a) punct(]) punct(}) punct({) punct(|) name(x) "
                           "punct(|) str([b]) punct(})"},
    {"&m.[1] & m.[s]", "punct(&) name(m) punct(.) punct([) num(1) punct(]) punct(&) name(m) punct(.) str([s])"},
    // Unterminated strings: a quote alone (reading goes on after it), a
    // bracket with the rest of its line.
    {"x := \"abc + 1", "name(x) op(:=) open(\") name(abc) punct(+) num(1)"},
    {"x := 'a", "name(x) op(:=) open(') name(a)"},
    {"x := [a + 'b\ny", "name(x) op(:=) open([a + 'b) eol name(y)"},
    {"\"a\nb\"", "open(\") name(a) eol name(b) open(\")"},
    // "#" as a line's first token, and elsewhere.
    {"  #define X 1\nx # y\n#", "dir(#) name(define) name(X) num(1) eol name(x) punct(#) name(y) eol dir(#)"},
    {"", ""},
};

TEST(TokenReader, KindsAndTexts)
{
    for (const Case &c : kCases)
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(TokenReader, LinesColumnsAndBlanksBefore)
{
    TokenReader reader("a  b(c ,\n\td", 7, "t.src");
    struct Want {
        const char *text;
        int line, column;
        bool blanks;
    } wants[] = {
        {"a", 7, 1, false}, {"b", 7, 4, true}, {"(", 7, 5, false}, {"c", 7, 6, false},
        {",", 7, 8, true},  {"\n", 7, 9, false}, {"d", 8, 2, true}, {"", 8, 3, false},
    };
    for (const Want &w : wants) {
        Token t = reader.Next();
        EXPECT_EQ(t.text, w.text);
        EXPECT_EQ(t.line, w.line) << w.text;
        EXPECT_EQ(t.column, w.column) << w.text;
        EXPECT_EQ(t.blanksBefore, w.blanks) << w.text;
        EXPECT_EQ(t.file, "t.src");
    }
}

// A comment taken out (SkipTo) counts as blanks and leaves what may follow
// as it was.
TEST(TokenReader, SkippedTextIsBlanks)
{
    TokenReader reader("x:=/*c*/[s]", 1);
    reader.Next();
    reader.Next();
    EXPECT_EQ(reader.SkipBlanks(), 3u);
    reader.SkipTo(8);
    Token t = reader.Next();
    EXPECT_EQ(t.kind, TokenKind::String);
    EXPECT_TRUE(t.blanksBefore);
    EXPECT_EQ(t.column, 9);
    EXPECT_EQ(reader.OffsetOf(t), 8u);
}

TEST(TokenReader, HeaderNames)
{
    TokenReader reader("<a/b's.ch> x", 1);
    Token file = reader.NextHeaderName();
    EXPECT_EQ(file.kind, TokenKind::String);
    EXPECT_EQ(file.text, "<a/b's.ch>");
    EXPECT_EQ(reader.NextHeaderName().text, "x");
    TokenReader open("<a.ch", 1);
    EXPECT_EQ(open.NextHeaderName().kind, TokenKind::UnterminatedString);
    TokenReader quoted("\"a.ch\"", 1);
    EXPECT_EQ(quoted.NextHeaderName().kind, TokenKind::String);
}

// The columns of a logical line name the original places: of the line a
// ";" joined to it, and of the name a replaced text stands for.
TEST(TokenReader, ColumnsOfJoinedLines)
{
    pp::LineText line;
    line.Append("x := 1 +  ", 3, 1);
    line.Append("   y + ", 4, 1);
    line.AppendFixed("100", {4, 6, false});
    TokenReader reader(line, "t.src");
    std::string places;
    for (Token t = reader.Next(); t.kind != TokenKind::End; t = reader.Next())
        places += std::string(t.text) + "@" + std::to_string(t.line) + ":" + std::to_string(t.column) + " ";
    EXPECT_EQ(places, "x@3:1 :=@3:3 1@3:6 +@3:8 y@4:4 +@4:6 100@4:6 ");
    Token end = reader.Next();
    EXPECT_EQ(end.kind, TokenKind::End);
    EXPECT_EQ(end.line, 4);
}

// The reader expects an operand where the front end's scanner does, after
// every kind of token and every keyword the scanner knows in any context.
bool ReaderExpectsOperand(const std::string &text)
{
    TokenReader reader(text, 1);
    while (reader.Next().kind != TokenKind::End) {
    }
    return reader.ExpectOperand();
}

bool ScannerExpectsOperand(const std::string &text)
{
    lexertest::ScannerRun scan(text);
    scan.Tokens();
    return ScannerExpectOperand() != 0;
}

TEST(TokenReader, ExpectsAnOperandWhereTheScannerDoes)
{
    const char *snippets[] = {
        "x", "1", "1.5", "0x1F", "1.e5", ".5", "'s'", "\"s\"", "[s]", "x[1]", "\"s", "'s", ".T.", ".n.", ".AND.",
        ".not.", ".x.", "NIL", "__LINE__", "&m", "&m.", "&m.x", "& m.", "&m .", "{|", "{ |", "{||", "{ | |", "{|x|",
        "{}", "{ }", "()", "( )", ")", "]", "}", "x :=", "x,", "(", "x[", "1[", ";", "a\n", "a->", "a ->",
        "FIELD->", "field ->", "MEMVAR->", "x->if", "x->FIELD->", "+", "x ?", "x #", "x++", "x--", "**", "x $", "@",
        "x:", "x.", "IF", "if x", "RETURN", "retu", "Retur", "ret", "returns", "WHILE", "whil", "whi", "DO WHILE",
        "x TO", "&if", "a->retu", "FIELD", "CASE", "otherwise", "NEXT", "STATIC FUNCTION ",
    };
    for (const char *s : snippets)
        EXPECT_EQ(ReaderExpectsOperand(s), ScannerExpectsOperand(s)) << s;
    for (const KeywordRow &row : kKeywords) {
        if (row.requiredContext != CONTEXT_ALWAYS)
            continue;
        const std::string name = row.name;
        for (size_t n = row.minAbbrev ? static_cast<size_t>(row.minAbbrev) : name.size(); n <= name.size(); ++n) {
            std::string word = name.substr(0, n);
            EXPECT_EQ(ReaderExpectsOperand(word), ScannerExpectsOperand(word)) << word;
            for (char &c : word)
                c = static_cast<char>(c - 'a' + 'A');
            EXPECT_EQ(ReaderExpectsOperand(word), ScannerExpectsOperand(word)) << word;
        }
    }
}

}  // namespace
