// Token names, the keyword table, its abbreviations and the keyword context.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "lexer/keywords.h"
#include "lexer_test_support.h"

namespace {

using lexertest::Brief;
using lexertest::ScannerRun;

// A token number maps either to a name or to null, and the two halves of this test pin both
// answers. Tests that stream TokenName into a message depend on the tokens they pass having a
// name.
TEST(TokenNames, NamesCharactersAndGaps)
{
    // Some characters have a CHAR_ name. The others are quoted: a printable one as itself, with no
    // escape even for the backslash, and a control byte, 0x7F or 0xFF as two upper-case hex
    // digits, so 13 gives '\x0D'.
    struct Case {
        int token;
        const char *name;
    } cases[] = {
        {0, "END_OF_INPUT"},  {256, "error"},         {257, "ASSIGNMENT"},   {342, "IDENTIFIER"},
        {385, "CONTAINS"},    {40, "CHAR_LPAREN"},    {125, "CHAR_RBRACE"},  {'$', "CHAR_DOLLAR"},
        {'?', "'?'"},         {'a', "'a'"},           {13, "'\\x0D'"},       {1, "'\\x01'"},
        {0x7F, "'\\x7F'"},    {0xFF, "'\\xFF'"},      {'\\', "'\\'"},
    };
    for (const Case &c : cases) {
        ASSERT_NE(TokenName(c.token), nullptr) << c.token;
        EXPECT_STREQ(TokenName(c.token), c.name) << c.token;
    }
    // Numbers inside the token range that stand for no token give null, and so do -1 and 1000,
    // which lie outside it. A lookup that indexed an array without a range check would break on
    // those last two.
    for (int gap : {260, 261, 283, 299, 307, 325, 354, 355, 357, 358, 366, 380, 384, 386, -1, 1000})
        EXPECT_EQ(TokenName(gap), nullptr) << gap;
    int named = 0;
    for (int t = kFirstNamedToken; t <= kLastNamedToken; ++t)
        named += TokenName(t) != nullptr;
    // The count catches a name added or lost in a place the table above does not sample. Adding a
    // token means raising it.
    EXPECT_EQ(named, 103);
}

// The search by halves needs these rows in strcmp order, so a new keyword must go in at its sorted
// place and not at the end.
TEST(KeywordTable, SortedLowerCaseRows)
{
    for (int i = 0; i < kKeywordCount; ++i) {
        const KeywordRow &row = kKeywords[i];
        // Letters alone, all lower case: EveryRowFindsItself makes its upper-case words by plain
        // arithmetic on each character, which would give nonsense for a digit or an underscore.
        for (const char *p = row.name; *p; ++p)
            EXPECT_TRUE(*p >= 'a' && *p <= 'z') << row.name;
        // 0 means the word must be written in full; 4 means that its first four letters or more
        // are enough.
        EXPECT_TRUE(row.minAbbrev == 0 || row.minAbbrev == 4) << row.name;
        EXPECT_TRUE(row.requiredContext & CONTEXT_ALWAYS) << row.name;
        if (i > 0) {
            // Strictly less, so a duplicate row fails as well as one out of order.
            EXPECT_LT(std::strcmp(kKeywords[i - 1].name, row.name), 0) << row.name;
        }
    }
    EXPECT_STREQ(kKeywords[0].name, "announce");
    EXPECT_STREQ(kKeywords[kKeywordCount - 1].name, "with");
}

TEST(KeywordTable, RowsWithContextOrAbbreviation)
{
    // The required field holds the context bits a word needs to be a keyword, and after holds the
    // context it sets, where 0 leaves the context as it was. For example "class" sets 0x3, which
    // is what "from" requires; once the line end has put 0x1 back, "from" is a plain name again.
    struct Case {
        const char *name;
        int token, minAbbrev;
        uint32_t required, after;
    } cases[] = {
        {"as", AS, 0, 0x10003, 0},           {"class", CLASS, 0, 0x1, 0x3},
        {"const", CONST, 0, 0x1, 0x40001},   {"declare", DECLARE, 4, 0x1, 0},
        {"endclass", ENDCLASS, 0, 0x1, 0x1}, {"event", EVENT, 0, 0x10003, 0x30003},
        {"from", FROM, 0, 0x3, 0},           {"group", GROUP, 0, 0x40001, 0x1},
        {"handler", HANDLER, 0, 0x30003, 0x10003}, {"iif", IF, 0, 0x1, 0},
        {"published", PUBLISHED, 4, 0x1, 0x10003}, {"while", WHILE, 4, 0x1, 0},
    };
    for (const Case &c : cases) {
        const KeywordRow *row = LookupKeyword(c.name, std::strlen(c.name));
        // An assertion that ends the test, because the checks below read through the pointer.
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_STREQ(row->name, c.name);
        EXPECT_EQ(row->token, c.token) << c.name;
        EXPECT_EQ(row->minAbbrev, c.minAbbrev) << c.name;
        EXPECT_EQ(row->requiredContext, c.required) << c.name;
        EXPECT_EQ(row->contextAfter, c.after) << c.name;
    }
}

// The address is compared and not just the name, so the loop must take each row by reference; a
// copy would have another address and fail.
TEST(KeywordTable, EveryRowFindsItself)
{
    for (const KeywordRow &row : kKeywords) {
        std::string upper = row.name;
        for (char &c : upper)
            c = static_cast<char>(c - 'a' + 'A');
        EXPECT_EQ(LookupKeyword(upper.c_str(), upper.size()), &row) << row.name;
    }
}

// Where an abbreviation fits several rows, the cases fix which one wins. PUBL fits public and
// published and gives public, while PUBLIS fits published alone. ENDC gives endcase, but ENDCL
// fits only endclass, which has no abbreviation, so it finds nothing. A word longer than the
// keyword, such as FUNCTIONS, finds nothing either.
TEST(KeywordTable, Abbreviations)
{
    struct Case {
        const char *word;
        const char *found;  // null: not a keyword
    } cases[] = {
        {"PUBL", "public"},      {"publi", "public"},      {"PUBLIS", "published"}, {"publishe", "published"},
        {"ENDC", "endcase"},     {"ENDCL", nullptr},       {"EndClass", "endclass"}, {"ENDD", "enddo"},
        {"ENDI", "endif"},       {"PROC", "procedure"},    {"FUNC", "function"},    {"RETU", "return"},
        {"PRIV", "private"},     {"PARA", "parameters"},   {"DECL", "declare"},     {"OTHE", "otherwise"},
        {"WHIL", "while"},       {"STAT", "static"},       {"FUNCTIONS", nullptr},  {"RETURNED", nullptr},
        {"PRO", nullptr},        {"RET", nullptr},         {"loca", nullptr},       {"metho", nullptr},
        {"x", nullptr},          {"descriptions", nullptr},
    };
    for (const Case &c : cases) {
        const KeywordRow *row = LookupKeyword(c.word, std::strlen(c.word));
        // EXPECT_STREQ treats two null pointers as equal, so the cases that expect no keyword need
        // no branch of their own.
        EXPECT_STREQ(row ? row->name : nullptr, c.found) << c.word;
    }
}

// The scanner asks MayBeKeyword before FindKeyword; together they answer
// what the binary search answers: for every word that can find a row, in
// either case, and for the words around them.
TEST(KeywordTable, FilterAndIndexAnswerAsTheSearch)
{
    // These seeds hold digits and underscores, which no keyword has, and very short words, where a
    // filter on length or first letters is most easily wrong.
    std::vector<std::string> words = {"x", "_", "_a", "a_", "i1", "Z9", "if_", "iif2", "f", "fo_"};
    for (const KeywordRow &row : kKeywords) {
        const std::string name = row.name;
        // The length runs one past the name, so the last word has an "s" added: for "as" the words
        // are "a", "as" and "ass". This covers each abbreviation, the full word and one letter too
        // many.
        for (size_t n = 1; n <= name.size() + 1; ++n) {
            std::string word = (name + "s").substr(0, n);
            std::string upper = word, other = word;
            for (char &c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // A near miss that differs in its last letter, with z wrapping to a: "if" becomes
            // "ig". The word has at least one letter here, so back() is valid.
            other.back() = other.back() == 'z' ? 'a' : static_cast<char>(other.back() + 1);
            words.insert(words.end(), {word, upper, other, word + "1", "_" + word});
        }
    }
    // A fixed seed gives the same words on each run, so a failure can be repeated.
    std::mt19937 rng(17);
    static const char letters[] = "aeinorstcdlpfhPEuw_1";
    while (words.size() < 30000) {
        std::string word;
        // The length, 1 to 12, is drawn once in the loop's first part. Taking one from sizeof
        // leaves out the terminating zero, which would otherwise end up inside a word.
        for (size_t n = 1 + rng() % 12; n > 0; --n)
            word += letters[rng() % (sizeof letters - 1)];
        words.push_back(word);
    }
    for (const std::string &w : words) {
        // A refusal by the filter counts as "not a keyword", so a filter that wrongly turns a word
        // away shows up as null against the row the search finds. A filter that lets too much
        // through is no error, since FindKeyword still decides.
        const KeywordRow *found = MayBeKeyword(w.c_str(), w.size()) ? FindKeyword(w.c_str(), w.size()) : nullptr;
        EXPECT_EQ(found, LookupKeyword(w.c_str(), w.size())) << w;
    }
}

// The scanner's lookup by whole words answers as the search too, whatever
// follows the word in the buffer.
TEST(KeywordTable, LookupByWordsAnswersAsTheSearch)
{
    std::vector<std::string> words;
    for (const KeywordRow &row : kKeywords) {
        const std::string name = row.name;
        for (size_t n = 1; n <= name.size() + 1; ++n) {
            std::string word = (name + "s").substr(0, n);
            std::string upper = word;
            for (char &c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // Besides both cases of the word, these add a character after or before it that makes
            // it a different word, so a lookup that compares just part of the word would be
            // caught.
            words.insert(words.end(), {word, upper, word + "_", word + "1", "x" + word});
        }
    }
    for (const std::string &w : words) {
        // The letters are the hard case: in "ifABCDEFGHIJKLMNOP" with length 2 the answer must
        // still be the row of "if", so whatever lies past the given length must not affect the
        // comparison.
        for (const char *after : {" := 1", "ABCDEFGHIJKLMNOP", "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n"}) {
            std::string buffer = w + after;
            EXPECT_EQ(FindKeywordReadable16(buffer.data(), w.size()), LookupKeyword(w.c_str(), w.size()))
                << w << " followed by " << after;
        }
    }
}

// Each source is scanned from a fresh start, and what a word becomes depends on the words before
// it. EVENT opens the way for HANDLER, and HANDLER closes it again, so the second "handler" is a
// name. In the same way CONST lets GROUP be a keyword once, and the next GROUP is a name.
TEST(KeywordContext, PublishedClassConstAndEvent)
{
    struct Case {
        const char *source;
        const char *tokens;
    } cases[] = {
        {"property", "IDENTIFIER \"property\""},
        {"PUBLISHED\nproperty", "PUBLISHED -, EOS -, PROPERTY -"},
        {"PUBLISHED\n\nEXPORTED\nproperty", "PUBLISHED -, EOS -, EXPORTED -, EOS -, IDENTIFIER \"property\""},
        {"CLASS Foo FROM Bar\nfrom",
         "CLASS -, IDENTIFIER \"Foo\", FROM -, IDENTIFIER \"Bar\", EOS -, IDENTIFIER \"from\""},
        {"FINAL CLASS Foo FROM Bar", "CLASS -, IDENTIFIER \"Foo\", FROM -, IDENTIFIER \"Bar\""},
        // A backspace ends a statement but not the class line.
        {"CLASS Foo\bFROM", "CLASS -, IDENTIFIER \"Foo\", EOS -, FROM -"},
        {"PUBLISHED\nEVENT Click HANDLER onClick handler",
         "PUBLISHED -, EOS -, EVENT -, IDENTIFIER \"Click\", HANDLER -, IDENTIFIER \"onClick\", "
         "IDENTIFIER \"handler\""},
        {"EVENT x", "IDENTIFIER \"EVENT\", IDENTIFIER \"x\""},
        {"CONST group GROUP", "CONST -, GROUP -, IDENTIFIER \"GROUP\""},
        {"group", "IDENTIFIER \"group\""},
        {"Endc Endcl EndClass", "ENDCASE -, IDENTIFIER \"Endcl\", ENDCLASS -"},
        {"publ publis", "PUBLIC -, PUBLISHED -"},
        // A published section keeps its context over line ends.
        {"PUBLISHED\n\nDESCRIPTION CATEGORY AS", "PUBLISHED -, EOS -, DESCRIPTION -, CATEGORY -, AS -"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Brief(c.source), c.tokens) << "source: " << c.source;
}

// The context is read after each token, so a value in the table is what the next word will meet.
// Line ends differ: the one after the class line drops 0x3 to 0x1, while those after PUBLISHED and
// CONST keep their context, which is why GROUP on its own line is still a keyword.
TEST(KeywordContext, ValuesAfterEachStep)
{
    struct Step {
        int token;
        uint32_t context;
    };
    // The object is not used again by name, but it has to stay: yylex takes no argument and reads
    // the input that this sets up.
    ScannerRun scan("CLASS Foo\nPUBLISHED\nEVENT e HANDLER h\nCONST\nGROUP\nFREEZE CLASS ");
    const Step steps[] = {
        {CLASS, 0x3},     {IDENTIFIER, 0x3}, {EOS, 0x1},     {PUBLISHED, 0x10003}, {EOS, 0x10003},
        {EVENT, 0x30003}, {IDENTIFIER, 0x30003}, {HANDLER, 0x10003}, {IDENTIFIER, 0x10003},
        {EOS, 0x10003},   {CONST, 0x40001}, {EOS, 0x40001},  {GROUP, 0x1},         {EOS, 0x1},
        {CLASS, 0x3},
    };
    for (const Step &s : steps) {
        // yylex has to come first, since the context calls below report the state that this token
        // left behind.
        EXPECT_EQ(yylex(), s.token);
        EXPECT_EQ(ScannerKeywordContext(), s.context) << TokenName(s.token);
        EXPECT_EQ(KeywordContextHas(s.context), 1);
    }
    // The last CLASS has left the context at 0x3, which lacks the bit 0x10000, so the answer turns
    // to 0.
    EXPECT_EQ(KeywordContextHas(0x10000), 0);
}

TEST(KeywordContext, FlagsStartAfreshEachRun)
{
    ScannerRun first("CLASS Foo x := a->");
    // Six tokens, CLASS, Foo, x, :=, a and the arrow, stop the scan right behind the arrow. There
    // all three values differ from their starting ones, or could, so a missing reset would be
    // seen.
    for (int i = 0; i < 6; ++i)
        yylex();
    EXPECT_EQ(ScannerKeywordContext(), 0x3u);
    EXPECT_EQ(ScannerKeywordsEnabled(), 0);
    EXPECT_EQ(ScannerExpectOperand(), 1);
    // A new input starts from the values the library starts with.
    static char text[] = "from if";
    _codebuf buf{text, static_cast<uint32_t>(std::strlen(text))};
    // Called directly, without a new ScannerRun, to show that setting the input is by itself
    // enough to reset the state.
    ScannerSetInput(&buf);
    EXPECT_EQ(ScannerKeywordContext(), 0x1u);
    EXPECT_EQ(ScannerKeywordsEnabled(), 1);
    EXPECT_EQ(yylex(), IDENTIFIER);  // not on a class line
    EXPECT_EQ(yylex(), IF);          // not after an arrow

    // A text ending in an operand leaves expectOperand at 0; the next run's
    // leading "[" still opens a string.
    ScannerRun operand("x := a");
    operand.Tokens();
    EXPECT_EQ(ScannerExpectOperand(), 0);
    static char bracket[] = "[abc]";
    _codebuf next{bracket, static_cast<uint32_t>(std::strlen(bracket))};
    ScannerSetInput(&next);
    EXPECT_EQ(yylex(), STRING);
}

// The one word right after an alias arrow is a name; the token after it is
// scanned with keywords on, whatever the parser did meanwhile.
TEST(KeywordContext, OnlyTheWordAfterAnArrowIsAName)
{
    // The parenthesis in "a->(if)" uses up the one place where a word would be a name, so the "if"
    // inside it is a keyword again.
    ScannerRun scan("a->if if FIELD->Next next M->to to x:=y->while while a->(if) (a)->step step");
    const std::vector<std::pair<int, const char *>> expected = {
        {IDENTIFIER, "a"}, {ARROW, nullptr}, {IDENTIFIER, "if"}, {IF, nullptr},
        {FIELD_ALIAS, nullptr}, {IDENTIFIER, "Next"}, {NEXT, nullptr},
        {IDENTIFIER, "M"}, {ARROW, nullptr}, {IDENTIFIER, "to"}, {TO, nullptr},
        {IDENTIFIER, "x"}, {COLON_ASSIGN, nullptr}, {IDENTIFIER, "y"}, {ARROW, nullptr},
        {IDENTIFIER, "while"}, {WHILE, nullptr},
        {IDENTIFIER, "a"}, {ARROW, nullptr}, {CHAR_LPAREN, nullptr}, {IF, nullptr}, {CHAR_RPAREN, nullptr},
        {CHAR_LPAREN, nullptr}, {IDENTIFIER, "a"}, {CHAR_RPAREN, nullptr}, {ARROW, nullptr},
        {IDENTIFIER, "step"}, {STEP, nullptr},
    };
    for (const auto &[token, name] : expected) {
        ASSERT_EQ(yylex(), token) << TokenName(token);
        // The value is a pointer to text for identifiers; for the other tokens listed here the
        // name is null and the value is not read.
        if (name) {
            EXPECT_STREQ(reinterpret_cast<const char *>(yylval.value), name);
        }
        if (token == ARROW || token == FIELD_ALIAS) {
            // While the arrow is the latest token, switching keywords on has no effect. They come
            // back once the next token has been scanned, which the other branch checks.
            EXPECT_EQ(ScannerKeywordsEnabled(), 0);
            ScannerSetKeywordsEnabled(1);  // what an alias action reduced on the arrow does
            EXPECT_EQ(ScannerKeywordsEnabled(), 0);
        } else {
            EXPECT_EQ(ScannerKeywordsEnabled(), 1);
        }
    }
}

// ASSIGNMENT HIDDEN names a level: in a published section the context stays.
TEST(KeywordContext, AssignmentLevelIsNotASection)
{
    // The second PROPERTY is still a keyword because HIDDEN after ASSIGNMENT left the section
    // alone. The HIDDEN on its own line ends the section, so the third PROPERTY comes out as an
    // identifier.
    ScannerRun scan("PUBLISHED:\nPROPERTY x ASSIGNMENT HIDDEN\nPROPERTY y\nHIDDEN:\nPROPERTY z\n");
    std::vector<int> tokens;
    for (int t; (t = yylex()) != 0;)
        tokens.push_back(t);
    EXPECT_EQ(tokens, (std::vector<int>{PUBLISHED, CHAR_COLON, EOS, PROPERTY, IDENTIFIER, ASSIGNMENT, HIDDEN, EOS,
                                        PROPERTY, IDENTIFIER, EOS, HIDDEN, CHAR_COLON, EOS, IDENTIFIER, IDENTIFIER,
                                        EOS}));
}

// Words such as STATIC or VIRTUAL give no token of their own: they are joined to the keyword
// behind them as bits in its flags word. An identifier or a keyword after it sets the word anew,
// but "(" and a number leave the old bits there, so a reader of the flags must not trust them on
// such tokens.
TEST(TokenFlags, SetByPhrasesAndKeywordsLeftByOthers)
{
    struct Case {
        const char *source;
        int token;       // the token checked: the first one
        uint32_t flags;  // its flags word
        uint32_t next;   // the flags word of the token after it
    } cases[] = {
        {"STATIC FUNCTION f", FUNCTION, FLAG_STATIC, 0},
        {"STATIC PROC (", PROCEDURE, FLAG_STATIC, FLAG_STATIC},  // "(" leaves the word
        {"STATIC CLASS (", CLASS, FLAG_STATIC, FLAG_STATIC},
        {"FREEZE CLASS (", CLASS, FLAG_FREEZE, FLAG_FREEZE},
        {"final class (", CLASS, FLAG_FINAL_CLASS, FLAG_FINAL_CLASS},
        {"ACCESS ASSIGN METHOD (", METHOD, FLAG_ACCESS | FLAG_ASSIGN, FLAG_ACCESS | FLAG_ASSIGN},
        {"DEFERRED SYNC FINAL INTRODUCE OVERRIDE VIRTUAL METHOD m", METHOD,
         FLAG_DEFERRED | FLAG_SYNC | FLAG_FINAL | FLAG_INTRODUCE | FLAG_OVERRIDE | FLAG_VIRTUAL, 0},
        {"STATIC METHOD m", METHOD, FLAG_STATIC, 0},
        {"STATIC CLASS METHOD m", CLASS_METHOD, FLAG_STATIC, 0},
        {"VIRTUAL INLINE CLASS METHOD m", INLINE_CLASS_METHOD, FLAG_VIRTUAL, 0},
        {"STATIC FUNCTION CLASS", FUNCTION, FLAG_STATIC, 0},  // a keyword gets 0
        {"STATIC FUNCTION 1", FUNCTION, FLAG_STATIC, FLAG_STATIC},
    };
    for (const Case &c : cases) {
        ScannerRun scan(c.source);
        std::vector<lexertest::ScannedToken> tokens = scan.Tokens();
        // Both tokens are indexed below, so a shorter scan has to end the test here.
        ASSERT_GE(tokens.size(), 2u) << c.source;
        EXPECT_EQ(tokens[0].token, c.token) << c.source;
        EXPECT_EQ(tokens[0].value.flags, c.flags) << c.source;
        EXPECT_EQ(tokens[1].value.flags, c.next) << c.source;
    }
}

}  // namespace
