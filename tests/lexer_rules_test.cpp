// The scanner's rules: longest match, rule order, phrases, brackets and
// the characters no rule claims. Each case is a source text and its tokens
// as "NAME VALUE" (the listing without line, stream line and number).
#include <gtest/gtest.h>

#include "lexer/scanner_actions.h"
#include "lexer/scanner_internal.h"
#include "lexer_test_support.h"

namespace {

using lexertest::Brief;

struct Case {
    const char *source;
    const char *tokens;
};

void ExpectTokens(const std::vector<Case> &cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(Brief(c.source), c.tokens) << "source: " << c.source;
}

TEST(ScannerRules, LongestMatchAndRuleOrder)
{
    ExpectTokens({
        {"FIELD->Name", "FIELD_ALIAS -, IDENTIFIER \"Name\""},
        {"field -> Next", "FIELD_ALIAS -, IDENTIFIER \"Next\""},
        {"MEMVAR->x", "MEMVAR_ALIAS -, IDENTIFIER \"x\""},
        {"Customer->Name", "IDENTIFIER \"Customer\", ARROW 356, IDENTIFIER \"Name\""},
        {"Next ->Loop", "IDENTIFIER \"Next\", ARROW 356, IDENTIFIER \"Loop\""},
        {"NIL NILS nil", "NIL -, IDENTIFIER \"NILS\", NIL -"},
        {"CONTEXT.PARAMLIST context .paramList", "PARAMLIST -, IDENTIFIER \"context\", PARAMLIST -"},
        {"1.", "INTEGER 1, CHAR_DOT -"},
        {"1.e5", "REAL 100000.0/6"},
        {"1e5 1E+2 2.5e-1", "REAL 100000.0/6, REAL 100.0/6, REAL 0.25/6"},
        {"a **= 2", "IDENTIFIER \"a\", POWER_ASSIGN 362, INTEGER 2"},
        {".N. .n. .NOT. .f. .T. .y.", "LOGICAL 0, LOGICAL 0, NOT 347, LOGICAL 0, LOGICAL 1, LOGICAL 1"},
        {"FIELD (x)", "IDENTIFIER \"FIELD\", CHAR_LPAREN -, IDENTIFIER \"x\", CHAR_RPAREN -"},
        {"Field()", "IDENTIFIER \"Field\", EMPTY_PARENS -"},
        {"FIELD x", "FIELD -, IDENTIFIER \"x\""},
        {"0x1F 0X 0xg", "INTEGER 31, INTEGER 0, IDENTIFIER \"X\", INTEGER 0, IDENTIFIER \"xg\""},
        {"__FILE__ __filepath__ __LINE__", "STRING \"t.src\", IDENTIFIER \"__filepath__\", INTEGER 1"},
        {"x&y.z&w &abc. &a.b", "MACRO_IDENTIFIER \"x&y.z&w\", MACRO_IDENTIFIER \"&abc.\", MACRO_IDENTIFIER \"&a.b\""},
        {"&(x)", "CHAR_AMPERSAND -, CHAR_LPAREN -, IDENTIFIER \"x\", CHAR_RPAREN -"},
        {"iif if", "IF -, IF -"},
    });
}

TEST(ScannerRules, Operators)
{
    ExpectTokens({
        {"== := != <> <= >= ** ^ ++ --",
         "EXACT_EQ 344, COLON_ASSIGN 359, NE 349, NE 349, LE 350, GE 351, POWER 335, POWER 335, "
         "INCREMENT 352, DECREMENT 353"},
        {"+= -= **= ^= *= /= %=",
         "PLUS_ASSIGN 360, MINUS_ASSIGN 361, POWER_ASSIGN 362, POWER_ASSIGN 362, MULT_ASSIGN 363, "
         "DIV_ASSIGN 364, MOD_ASSIGN 365"},
        {".AND. .or. .Not. .in. ! = $ ->",
         "AND 345, OR 346, NOT 347, CONTAINS 385, NOT 347, EQ 348, CONTAINS 385, ARROW 356"},
        {"a#b%c*d/e<f>g", "IDENTIFIER \"a\", CHAR_HASH -, IDENTIFIER \"b\", CHAR_PERCENT -, IDENTIFIER \"c\", "
                           "CHAR_STAR -, IDENTIFIER \"d\", CHAR_SLASH -, IDENTIFIER \"e\", CHAR_LT -, "
                           "IDENTIFIER \"f\", CHAR_GT -, IDENTIFIER \"g\""},
    });
}

TEST(ScannerRules, BlocksBracesAndParentheses)
{
    ExpectTokens({
        {"{ | a | a + 1 }", "BLOCK_PARAMS -, IDENTIFIER \"a\", CHAR_BAR -, IDENTIFIER \"a\", CHAR_PLUS -, "
                            "INTEGER 1, CHAR_RBRACE -"},
        {"{||} {\t| |1}", "BLOCK_NOPARAMS -, CHAR_RBRACE -, BLOCK_NOPARAMS -, INTEGER 1, CHAR_RBRACE -"},
        {"{ } {} ( ) ()", "EMPTY_ARRAY -, EMPTY_ARRAY -, EMPTY_PARENS -, EMPTY_PARENS -"},
        {"{1,2}", "CHAR_LBRACE -, INTEGER 1, CHAR_COMMA -, INTEGER 2, CHAR_RBRACE -"},
    });
}

TEST(ScannerRules, Phrases)
{
    ExpectTokens({
        {"Static Proc Main", "PROCEDURE -, IDENTIFIER \"Main\""},
        {"STATIC PROCX Main", "STATIC -, IDENTIFIER \"PROCX\", IDENTIFIER \"Main\""},
        {"STATIC PROCEDURES x", "STATIC -, IDENTIFIER \"PROCEDURES\", IDENTIFIER \"x\""},
        {"static funct f", "FUNCTION -, IDENTIFIER \"f\""},
        {"STATIC PROCEDURE\n", "STATIC -, PROCEDURE -, EOS -"},
        {"CLASS VAR x", "CLASS_VAR -, IDENTIFIER \"x\""},
        {"INIT2 PROCEDURE Start", "INIT_PROCEDURE 2, IDENTIFIER \"Start\""},
        {"EXIT PROCEDURE Stop", "EXIT_PROCEDURE 3, IDENTIFIER \"Stop\""},
        {"STATIC INIT12 PROC a", "INIT_PROCEDURE 12, IDENTIFIER \"a\""},
        {"static exit procedu a", "EXIT_PROCEDURE 3, IDENTIFIER \"a\""},
        {"INIT x", "IDENTIFIER \"INIT\", IDENTIFIER \"x\""},
        {"STATIC CLASS METHOD foo", "CLASS_METHOD -, IDENTIFIER \"foo\""},
        {"STATIC CLASS Foo", "CLASS -, IDENTIFIER \"Foo\""},
        {"CLASS INLINE METHOD a", "INLINE_CLASS_METHOD -, IDENTIFIER \"a\""},
        {"inline class method a", "INLINE_CLASS_METHOD -, IDENTIFIER \"a\""},
        {"INLINE METHOD a", "INLINE_METHOD -, IDENTIFIER \"a\""},
        {"ACCESS ASSIGN METHOD a", "METHOD -, IDENTIFIER \"a\""},
        {"SYNC SYNC METHOD a", "IDENTIFIER \"SYNC SYNC METHOD\", IDENTIFIER \"a\""},
        {"EXPORTED METHOD a", "IDENTIFIER \"EXPORTED METHOD\", IDENTIFIER \"a\""},
        {"CLASS CLASS METHOD a", "IDENTIFIER \"CLASS CLASS METHOD\", IDENTIFIER \"a\""},
        {"ACCESS STATIC METHOD a", "IDENTIFIER \"ACCESS STATIC METHOD\", IDENTIFIER \"a\""},
        {"STATIC FOO METHOD a", "IDENTIFIER \"STATIC FOO METHOD\", IDENTIFIER \"a\""},
        // Eight words before METHOD: the first is a word of its own.
        {"VIRTUAL ACCESS ASSIGN DEFERRED SYNC FINAL INTRODUCE OVERRIDE METHOD a",
         "IDENTIFIER \"VIRTUAL\", METHOD -, IDENTIFIER \"a\""},
        // METHOD at the end of a line is no phrase.
        {"ACCESS METHOD\n", "IDENTIFIER \"ACCESS\", METHOD -, EOS -"},
        {"METHOD a", "METHOD -, IDENTIFIER \"a\""},
    });
}

TEST(ScannerRules, StringsAndBrackets)
{
    ExpectTokens({
        {"x := [abc]", "IDENTIFIER \"x\", COLON_ASSIGN 359, STRING \"abc\""},
        {"[it's]", "STRING \"it's\""},
        {"a[1][2]", "IDENTIFIER \"a\", CHAR_LBRACKET -, INTEGER 1, CHAR_RBRACKET -, CHAR_LBRACKET -, "
                    "INTEGER 2, CHAR_RBRACKET -"},
        {"1[2]", "INTEGER 1, CHAR_LBRACKET -, INTEGER 2, CHAR_RBRACKET -"},
        {"1.5[2]", "REAL 1.5/1, CHAR_LBRACKET -, INTEGER 2, CHAR_RBRACKET -"},
        {"(x)[1]", "CHAR_LPAREN -, IDENTIFIER \"x\", CHAR_RPAREN -, CHAR_LBRACKET -, INTEGER 1, CHAR_RBRACKET -"},
        {"f(x, [a])", "IDENTIFIER \"f\", CHAR_LPAREN -, IDENTIFIER \"x\", CHAR_COMMA -, STRING \"a\", CHAR_RPAREN -"},
        {"'a&b' 'a& b' 'a&1' 'x&1&y' \"&_x\"",
         "MACRO_STRING \"a&b\", STRING \"a& b\", STRING \"a&1\", STRING \"x&1&y\", MACRO_STRING \"&_x\""},
        {"'say \"hi\"' \"it's\"", "STRING \"say \\\"hi\\\"\", STRING \"it's\""},
        {"'' \"\"", "STRING \"\", STRING \"\""},
        // Unterminated quotes: the quote is a character token.
        {"'abc", "CHAR_QUOTE -, IDENTIFIER \"abc\""},
        {"\"ab\ncd\"", "CHAR_DQUOTE -, IDENTIFIER \"ab\", EOS -, IDENTIFIER \"cd\", CHAR_DQUOTE -"},
    });
}

TEST(ScannerRules, LineEndsBlanksAndOtherCharacters)
{
    ExpectTokens({
        {"a\n\n\nb", "IDENTIFIER \"a\", EOS -, IDENTIFIER \"b\""},
        {"a;b ; c", "IDENTIFIER \"a\", EOS -, IDENTIFIER \"b\", EOS -, IDENTIFIER \"c\""},
        {"a\b\b\bb", "IDENTIFIER \"a\", EOS -, IDENTIFIER \"b\""},
        {" \t  \t", ""},
        {"?", "'?' -"},
        {"a\r\n", "IDENTIFIER \"a\", '\\x0D' -, EOS -"},
        {"\\ `", "'\\' -, '`' -"},
        {"\xC4", "'\\xC4' -"},
        {"@x", "CHAR_AT -, IDENTIFIER \"x\""},
    });
}

TEST(ScannerRules, LoneSuperLine)
{
    ExpectTokens({
        {"   SUPER\nx", "IDENTIFIER \"SUPER\", EOS -, IDENTIFIER \"x\""},
        {"x SUPER\n", "IDENTIFIER \"x\", IDENTIFIER \"SUPER\", EOS -"},
    });
    parse.inMethod = 1;
    for (const char *source : {"   SUPER\n", "super \t\n", "a\n\tSuper\n"}) {
        lexertest::ScannerRun scan(source);
        parse.inMethod = 1;
        std::vector<lexertest::ScannedToken> tokens = scan.Tokens();
        ASSERT_GE(tokens.size(), 2u) << source;
        EXPECT_EQ(tokens[tokens.size() - 2].token, SUPER) << source;
        EXPECT_EQ(tokens[tokens.size() - 2].value.flags, 0u) << source;
        EXPECT_EQ(tokens.back().token, EOS) << source;
    }
    {
        // Not at the start of a line, or with more on the line: no SUPER.
        lexertest::ScannerRun scan("x SUPER\nSUPER x\n");
        parse.inMethod = 1;
        for (const lexertest::ScannedToken &t : scan.Tokens())
            EXPECT_NE(t.token, SUPER);
    }
    parse.inMethod = 0;
}

}  // namespace

namespace {

TEST(ScannerRules, EveryRuleHasItsAction)
{
    for (int rule = 1; rule <= kScanRuleCount; ++rule) {
        const ScanRule &r = kScanRules[rule];
        EXPECT_TRUE(r.action || r.token != 0) << rule;  // an action, or a token (or none) as data
    }
    // The rules that the quick path does without the table do what the
    // table says.
    EXPECT_EQ(kScanRules[kRuleWord].action, &scan_actions::WordAction);
    EXPECT_EQ(kScanRules[kRuleLineFeeds].action, &scan_actions::LineFeedsAction);
    EXPECT_EQ(kScanRules[kRuleDecimalNumber].action, &scan_actions::DecimalNumber);
    EXPECT_EQ(kScanRules[kRuleSpaces].token, kNoToken);
    EXPECT_EQ(kScanRuleCount, 78);
}

}  // namespace
