// The matcher's shortcuts (blank runs, plain words, numbers, runs of line
// feeds, quoted strings, parentheses and the short tokens read from the
// automaton's tables) give exactly the tokens the automaton alone gives.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lexer/scanner_internal.h"
#include "lexer_test_support.h"

namespace {

using lexertest::ScannerRun;

// Scans the whole text once with the shortcuts on or off and returns one line for each token, the
// end of input included, then what the scan printed and the keyword state it left. Two equal
// results therefore mean equal tokens, equal output and equal final state.
std::vector<std::string> ListingOf(const std::string &text, bool shortcuts, int inMethod)
{
    ScannerUseShortcuts(shortcuts);
    ScannerRun scan(text);
    // Set after the run is built, because its constructor calls ParseStateReset, and before the
    // first token is read.
    parse.inMethod = inMethod;
    testing::internal::CaptureStdout();  // unterminated bracket strings
    std::vector<std::string> lines = scan.Lines();
    std::string echoed = testing::internal::GetCapturedStdout();
    lines.push_back("echoed: " + echoed);
    // Read while scan is still alive: its destructor resets the context.
    lines.push_back("context: " + std::to_string(ScannerKeywordContext()) + " " +
                    std::to_string(ScannerExpectOperand()) + " " + std::to_string(ScannerKeywordsEnabled()));
    // The switch and the flag outlive this call, so both are put back for the next scan.
    ScannerUseShortcuts(true);
    parse.inMethod = 0;
    return lines;
}

// The automaton alone is the reference; no expected tokens are written down. A failed ASSERT
// leaves only this function, so a caller's loop goes on to its next text.
void ExpectSameTokens(const std::string &text)
{
    for (int inMethod : {0, 1})
        ASSERT_EQ(ListingOf(text, true, inMethod), ListingOf(text, false, inMethod)) << "text: " << text;
}

// Words, numbers and pieces that the shortcuts must leave to the automaton.
const char *const kPieces[] = {
    "STATIC", "static", "CLASS", "FREEZE", "FINAL", "INIT", "INIT2", "init12", "EXIT", "EXIT7", "INITX",
    "METHOD", "method", "Methods", "ACCESS", "ASSIGN", "INLINE", "SUPER", "super", "FIELD", "field",
    "MEMVAR", "CONTEXT", "context", "NIL", "nil", "NILS", "__FILE__", "__LINE__", "__file__", "_x", "x1",
    "a_b", "PROC", "PROCEDURE", "FUNC", "FUNCTION", "VAR", "x", "Ab", "LOCAL", "IF", "ENDCLASS", "PUBLISHED",
    "&m", "&m.", "->", "-", ">", "(", ")", ".", ".PARAMLIST", ".T.", ".AND.", "0", "00", "0x1F", "0X", "12",
    "1.5", "1e3", "1E", "1.", "2147483648", "[", "]", "'s'", "\"s\"", ";", "\b", "{", "|", "}", ":=", "?",
    "12.50", "3.", "1.e5", "2.5e", "0.5E+3", "7..", "'", "\"", "'a b", "\"it's\"", "'say \"x\"'", "()", "( )",
    "(\t)", "{}", "{ }", "{|", "{ | |", "==", "=", "+", "++", "+=", "*", "**", "**=", "*=", "^", "^=", "/",
    "/=", "%", "%=", "<", "<>", "<=", ">=", "!", "!=", "$", ",", ":", "@", "#", "\r", ".5", "..", ".N.",
};
// The empty gap joins neighbours into new tokens: "-" and ">" become "->". A single space is
// listed twice, so it is drawn twice as often as any other gap.
const char *const kGaps[] = {"", " ", " ", "  ", "\t", " \t ", "\n", "\n   ", "\n\t", "\n\n", "\n \n\n"};

TEST(ScannerShortcuts, SameTokensAsTheAutomatonAlone)
{
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(99);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int n = 1 + static_cast<int>(rng() % 14); n > 0; --n) {
            text += kPieces[rng() % std::size(kPieces)];
            text += kGaps[rng() % std::size(kGaps)];
        }
        ExpectSameTokens(text);
    }
}

TEST(ScannerShortcuts, ArbitraryBytes)
{
    std::mt19937 rng(3);
    // The \0 puts a NUL inside the alphabet. sizeof counts past it, and the 1 taken off drops only
    // the terminator.
    static const char alphabet[] = "aZ_9 \t\n\0.&-(>'[]:=Ss\")|{}+*<!0eEx";
    for (int round = 0; round < 500; ++round) {
        std::string text;
        for (size_t n = rng() % 200; n > 0; --n)
            text += rng() % 4 ? alphabet[rng() % (sizeof alphabet - 1)] : static_cast<char>(rng() % 256);
        // A NUL comes out as token 0: list the tokens after it as well.
        std::vector<std::string> with, without;
        for (bool shortcuts : {true, false}) {
            ScannerUseShortcuts(shortcuts);
            ScannerRun scan(text);
            testing::internal::CaptureStdout();
            std::vector<std::string> &lines = shortcuts ? with : without;
            // Both scans make the same number of calls, whatever they return. If each token takes
            // at least one byte, a text of 5 bytes gets 7 calls: up to five tokens, then the end
            // of input at least twice.
            for (size_t calls = 0; calls < text.size() + 2; ++calls) {
                int t = yylex();
                lines.push_back(FormatTokenLine(t, yylval));
            }
            lines.push_back(testing::internal::GetCapturedStdout());
        }
        // Must come before the ASSERT, which leaves the test on failure and would keep the
        // shortcuts off for later tests.
        ScannerUseShortcuts(true);
        ASSERT_EQ(with, without) << "round " << round;
    }
}

TEST(ScannerShortcuts, AcrossChunkBoundaries)
{
    // The shortcuts stop at the end of the loaded text and leave the token
    // to the automaton, which loads the next chunk.
    std::mt19937 rng(5);
    std::string text;
    // With chunks of 40960 characters this text spans more than seven, and the random lengths let
    // the boundaries fall at varied places in the pieces.
    while (text.size() < 300000) {
        text += kPieces[rng() % std::size(kPieces)];
        text += kGaps[rng() % std::size(kGaps)];
    }
    ExpectSameTokens(text);
}

TEST(ScannerShortcuts, PhrasesAndTheirNearMisses)
{
    // Several entries differ in one detail: seven words before METHOD, then eight; INIT2, then
    // init22; SUPER with and without leading blanks.
    const char *const texts[] = {
        "A B C D E F G METHOD x",   "A B C D E F G H METHOD x", "ACCESS METHOD\n",     "ACCESS METHODS x",
        "a b1 METHOD x",            "STATIC  FUNCTION f",       "static proc x",       "INIT2 PROCEDURE s",
        "init22\tproc s",           "EXIT1 x",                  "CLASS VAR x",         "class\tvar",
        "FIELD (x)",                "field->x",                 "memvar ->x",          "name  -> x",
        "CONTEXT.PARAMLIST",        "x&y.z",                    "   SUPER\n",          "SUPER\n",
        "x\nSUPER  \n",             "nil nils __LINE__ __DATE__", "0x 0x1 00x1 1.e5 1e+ 12.5e-3",
        "METHOD METHOD METHOD ",    "a\tb METHOD\tc",          "1[2] x [a] :=[b]",
    };
    for (const char *text : texts)
        ExpectSameTokens(text);
}

}  // namespace
