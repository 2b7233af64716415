// Programs with one mistake each: the first error says what it found, at
// its column, and the one note under it says why, where the parser's
// tables or stack show it: the tokens that could stand there, what was left
// open, or what the statement's first word may have meant.
#include <gtest/gtest.h>

#include <string>

#include "command_support.h"
#include "compile_support.h"
#include "parser/statement_words.h"

namespace {

using testing_support::Compile;
using testing_support::Compiled;
using testing_support::Lynrir;
using testing_support::Source;

struct OneMistake {
    const char *source;
    const char *error;  // the first error as the message library formats it, without "t.src:"
    const char *notes;  // its notes, one per line, or ""
};

// The first error of text and its notes.
std::string FirstError(const std::string &text, std::string &notes)
{
    Compiled c = Compile(text, {}, "t.src");
    for (const lynerr::Diagnostic &m : c.messages) {
        if (m.severity != lynerr::Severity::Error)
            continue;
        for (const lynerr::Diagnostic &n : m.notes)
            notes += lynerr::FormatNote(n).substr(6) + "\n";
        return lynerr::Format(m).substr(6);
    }
    return "";
}

void ExpectFirstErrors(const OneMistake *cases, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        std::string notes;
        EXPECT_EQ(FirstError(cases[i].source, notes), cases[i].error) << cases[i].source;
        EXPECT_EQ(notes, cases[i].notes) << cases[i].source;
    }
}

TEST(SyntaxMessages, TheGenericErrorsNameTheTokenAndWhatTheTablesExpected)
{
    const OneMistake cases[] = {
        {"x := 1 2\n", "1:8: error: syntax error: unexpected number '2' [E0200]", "1:8: note: expected end of line\n"},
        {"FOR i := 1 10\nNEXT\n", "1:12: error: syntax error: unexpected number '10' [E0200]",
         "1:12: note: expected 'TO'\n"},
        {"x := Foo(1 2)\n", "1:12: error: syntax error: unexpected number '2' [E0200]",
         "1:12: note: expected one of ')', ','\n"},
        {"LOCAL x y\n", "1:9: error: syntax error: unexpected name 'y' [E0200]",
         "1:9: note: expected one of ',', end of line\n"},
        {"x := 1.25 \"abc\"\n", "1:11: error: syntax error: unexpected string \"abc\" [E0200]",
         "1:11: note: expected end of line\n"},
        {"x := 2.5 .T.\n", "1:10: error: syntax error: unexpected '.T.' [E0200]", "1:10: note: expected end of line\n"},
        {"x := 1 3.75\n", "1:8: error: syntax error: unexpected number '3.75' [E0200]",
         "1:8: note: expected end of line\n"},
        // "()" is no keyword, although its number lies among theirs.
        {"x := 1 ()\n", "1:8: error: syntax error: unexpected '()' [E0200]", "1:8: note: expected end of line\n"},
        {"CLASS K FROM B\nVAR a\nENDCLASS x\n", "3:10: error: syntax error: unexpected name 'x' [E0200]",
         "3:10: note: expected end of line\n"},
        {"x := 1\nENDCLASS\n", "2:1: error: keyword 'ENDCLASS' is not allowed here [E0251]", ""},
        // Too many tokens could stand there for a list to help.
        {"x := )\n", "1:6: error: syntax error: unexpected ')' [E0200]", ""},
        // A default reduction on the token closed an empty body: only END
        // and RECOVER would be left to list, so nothing is.
        {"BEGIN SEQUENCE\n? x\nEND\n", "2:1: error: syntax error: unexpected '?' [E0200]", ""},
        {"PROCEDURE p\nx := 1\nRECOVER\n", "3:1: error: keyword 'RECOVER' is not allowed here [E0251]", ""},
    };
    ExpectFirstErrors(cases, std::size(cases));
}

TEST(SyntaxMessages, AMisspeltStatementKeywordGetsASuggestionAtTheWord)
{
    const OneMistake cases[] = {
        {"   WHLIE i < 3\n   ENDDO\n", "1:10: error: syntax error: unexpected name 'i' [E0200]",
         "1:4: note: did you mean 'WHILE'?\n"},
        {"FUNCTION f\n   RETRUN 1\n", "2:11: error: syntax error: unexpected number '1' [E0200]",
         "2:4: note: did you mean 'RETURN'?\n"},
        {"FUNCTON Foo()\nRETURN 1\n", "1:9: error: syntax error: unexpected name 'Foo' [E0200]",
         "1:1: note: did you mean 'FUNCTION'?\n"},
        // A name alone is an error of its own; keywords that stand alone fit.
        {"IF x\n  y := 1\n  ENDFI\n", "3: error: a name alone is not a statement [E0250]",
         "3:3: note: did you mean 'ENDIF'?\n"},
        {"WHILE x\nENDDOO\n", "2: error: a name alone is not a statement [E0250]", "2:1: note: did you mean 'ENDDO'?\n"},
        {"FUNCTION f\n   RETRUN\n", "2: error: a name alone is not a statement [E0250]",
         "2:4: note: did you mean 'RETURN'?\n"},
        // Not a keyword that cannot stand alone, nor one too far from the word.
        {"i\n", "1: error: a name alone is not a statement [E0250]", ""},
        {"WHLIE\n", "1: error: a name alone is not a statement [E0250]", ""},
        // Only the statement's first word.
        {"x := WHLIE i\n", "1:12: error: syntax error: unexpected name 'i' [E0200]", "1:12: note: expected end of line\n"},
    };
    ExpectFirstErrors(cases, std::size(cases));
}

TEST(SyntaxMessages, NamesCloseToAKeywordInCorrectStatementsGetNothing)
{
    Compiled c = Compile("WHLIE := 1\nRETRUN(WHLIE)\nENDFI++\nRETURN\n");
    EXPECT_TRUE(c.messages.empty()) << c.Codes(true);
}

TEST(SyntaxMessages, WhatIsLeftOpenIsNamedWhereTheErrorComesEarlier)
{
    const OneMistake cases[] = {
        {"FUNCTION f\nIF x\n   y := 1\nFUNCTION g\nRETURN 1\n",
         "4:1: error: keyword 'FUNCTION' is not allowed here [E0251] (follow-on)", "2: note: the IF opened at line 2 is not closed\n"},
        {"WHILE a\n   IF b\n   ENDDO\n", "3:4: error: ENDDO without a matching WHILE [E0222]",
         "2: note: the IF opened at line 2 is not closed\n"},
        {"FOR i := 1 TO 3\n   x := i\nEND\n", "3:1: error: END or ENDIF without a matching block [E0221]",
         "1: note: the FOR opened at line 1 is not closed\n"},
        {"CLASS K FROM B\nVAR a\nPROCEDURE p\n", "3:1: error: keyword 'PROCEDURE' is not allowed here [E0251]",
         "1: note: the CLASS opened at line 1 is not closed\n"},
        // The block's own words leave it open as they should.
        {"IF a\nELSE\nELSE\nENDIF\n", "3:1: error: ELSE without a matching IF [E0219]", ""},
        // A keyword on the block's own line is no block left open.
        {"CLASS Next FROM B\nENDCLASS\n", "1:7: error: NEXT without a matching FOR [E0223]",
         "1:7: note: expected one of 'EVENT', 'FIELD', 'HANDLER', a name\n"},
        {"Max(1, Min(2, 3)\n", "1: error: unexpected end of statement [E0236]",
         "1:4: note: the '(' opened here is not closed\n"},
        {"x := Max(1, Min(2, 3)\n", "1: error: unexpected end of statement [E0236]",
         "1:9: note: the '(' opened here is not closed\n"},
        {"x := a[1, b[2]\n", "1: error: unexpected end of statement [E0236]",
         "1:7: note: the '[' opened here is not closed\n"},
        {"x := {|a| a + 1\n", "1: error: unexpected end of statement [E0236]",
         "1:6: note: the '{' opened here is not closed\n"},
        {"x := a[1)\n", "1:9: error: syntax error: unexpected ')' [E0200]",
         "1:7: note: the '[' opened here is not closed\n"},
        {"x := {|| Foo(1 }\n", "1:16: error: syntax error: unexpected '}' [E0200]",
         "1:13: note: the '(' opened here is not closed\n"},
        // A routine's parentheses stay on the stack, closed, all its body long.
        {"FUNCTION f(a)\nIF a\n", "3: error: unexpected end of file: a statement or block is not closed [E0218]",
         "2: note: the IF opened at line 2 is not closed\n"},
        {"IF x\n  y := Foo(1", "2: error: unexpected end of file: a statement or block is not closed [E0218]",
         "2:11: note: the '(' opened here is not closed\n"},
    };
    ExpectFirstErrors(cases, std::size(cases));
}

TEST(SyntaxMessages, AnUnknownAttributeWordIsNamedAtItsColumnWithTheWordsAllowed)
{
    const char *allowed = "the attributes allowed here are NODEBUG, NODESIGN, NOSAVE, READONLY and ASSIGNMENT\n";
    const OneMistake cases[] = {
        {"CLASS K FROM B\nPUBLISHED:\n   PROPERTY Size AS Numeric Foo\nENDCLASS\n",
         "3:29: error: syntax error: unknown attribute 'Foo' [E0200]", ""},
        {"CLASS K FROM B\nPUBLISHED:\n   PROPERTY Size AS Numeric NOSAVE Default 3\nENDCLASS\n",
         "3:36: error: syntax error: unknown attribute 'Default' [E0200]", ""},
        {"CLASS K FROM B\n   VAR x READONLY bogus\nENDCLASS\n", "2:19: error: syntax error: unknown attribute 'bogus' [E0200]",
         ""},
    };
    for (const OneMistake &c : cases) {
        std::string notes;
        EXPECT_EQ(FirstError(c.source, notes), c.error) << c.source;
        const std::string at = std::string(c.error).substr(0, std::string(c.error).find(": error"));
        EXPECT_EQ(notes, at + ": note: " + allowed) << c.source;
    }
}

TEST(SyntaxMessages, AStandardCommandOfTheFullPreprocessorIsNamedAsSuch)
{
    const OneMistake cases[] = {
        {"USE customers\n", "1:5: error: syntax error: unexpected name 'customers' [E0200]",
         "1:1: note: 'USE' is a command of the full preprocessor\n"},
        {"FUNCTION f\n  use customers\n", "2:7: error: syntax error: unexpected name 'customers' [E0200]",
         "2:3: note: 'USE' is a command of the full preprocessor\n"},
        {"SKIP\n", "1: error: a name alone is not a statement [E0250]",
         "1:1: note: 'SKIP' is a command of the full preprocessor\n"},
        {"COUNT TO n\n", "1:7: error: keyword 'TO' is not allowed here [E0251]",
         "1:1: note: 'COUNT' is a command of the full preprocessor\n"},
        {"SET DELETED ON\n", "1:5: error: syntax error: unexpected name 'DELETED' [E0200]",
         "1:1: note: 'SET' is a command of the full preprocessor\n"},
        {"x := 1\n   @ 1, 2 SAY \"x\"\n", "2:4: error: '@' (pass by reference) is not allowed here [E0206]",
         "2:4: note: '@' is a command of the full preprocessor\n"},
        // Not where "@" passes by reference, nor a name the grammar takes.
        {"x := @y\n", "1:6: error: '@' (pass by reference) is not allowed here [E0206]", ""},
        {"TEXT := 1\nx := )\n", "2:6: error: syntax error: unexpected ')' [E0200]", ""},
    };
    ExpectFirstErrors(cases, std::size(cases));
}

TEST(SyntaxMessages, TheCommandsNoteComesWithEitherPreprocessing)
{
    const std::string path = Source("commands.src", "PROCEDURE Main()\n   USE customers\n   ZAP\nRETURN\n");
    for (const char *pp : {"--pp=light", "--pp=none"}) {
        std::string out = Lynrir(std::string(pp) + " " + path).out;
        EXPECT_NE(out.find(path + ":2:4: note: 'USE' is a command of the full preprocessor\n"), std::string::npos)
            << pp << "\n" << out;
        EXPECT_NE(out.find(path + ":3:4: note: 'ZAP' is a command of the full preprocessor\n"), std::string::npos)
            << pp << "\n" << out;
    }
}

TEST(SyntaxMessages, MisspeltKeywordsAreThoseWithinTwoEditsThatFitTheStatement)
{
    struct Case {
        const char *word;
        StatementRest rest;
        const char *keyword;  // or null
    };
    const Case cases[] = {
        {"WHLIE", StatementRest::FollowedByMore, "WHILE"},   // two letters swapped: one edit
        {"whiel", StatementRest::FollowedByMore, "WHILE"},   // in any case
        {"FUNCTON", StatementRest::FollowedByMore, "FUNCTION"},
        {"FUNKTON", StatementRest::FollowedByMore, "FUNCTION"},  // two edits
        {"FNKTON", StatementRest::FollowedByMore, nullptr},      // three
        {"ENDDOO", StatementRest::Alone, "ENDDO"},
        {"ENDFI", StatementRest::Alone, "ENDIF"},
        {"ENDFI", StatementRest::FollowedByMore, nullptr},  // ENDIF stands alone
        {"IFF", StatementRest::FollowedByMore, "IF"},
        {"IFFY", StatementRest::FollowedByMore, nullptr},   // a short keyword takes one edit only
        {"i", StatementRest::FollowedByMore, nullptr},      // more than half of the word changed
        {"SKIP", StatementRest::Alone, nullptr},            // a command of the full preprocessor
        {"TEXT", StatementRest::Alone, nullptr},            // not NEXT
    };
    for (const Case &c : cases) {
        const char *got = MisspeltStatementKeyword(c.word, c.rest);
        EXPECT_STREQ(got ? got : "(none)", c.keyword ? c.keyword : "(none)") << c.word;
    }
}

TEST(SyntaxMessages, TheExplanationOfE0251NamesTheBlockLeftOpen)
{
    std::string out = Lynrir("--explain E0251").out;
    EXPECT_NE(out.find("left open"), std::string::npos) << out;
    EXPECT_NE(out.find("FUNCTION"), std::string::npos) << out;
}

}  // namespace
