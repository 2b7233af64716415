// The token listing: one line per token, LINE STREAMLINE NUMBER NAME VALUE.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "lexer_test_support.h"

namespace {

// Sets the value and the two line numbers and leaves the rest zero. The order matters, as the
// listing prints the line first and the stream line second.
LData At(int line, int streamLine, uintptr_t value)
{
    return LData{value, 0, line, streamLine, 0};
}

// Stores the address and not the characters, so the text or record must outlive the LData; the
// callers pass literals and static arrays.
uintptr_t Text(const char *s) { return reinterpret_cast<uintptr_t>(s); }

TEST(TokenListing, ValuesByKindOfToken)
{
    // Holds one of each kind of byte: the quote and the backslash get a backslash, the control
    // bytes and 0x7F become \x and two digits, and 0xC4 passes through unchanged.
    static const char name[] = "say \"hi\"\\\x01\t\x7F\xC4";
    // Each record is value, width and decimals. A value that would print as a whole number gets
    // ".0", as 300.0, unless it has an exponent, as 1e+20; the decimals follow the slash.
    static REAL64 reals[] = {{2147483648.0, 0xFFFF, 0}, {1.25, 0xFFFF, 2}, {300.0, 0xFFFF, 6}, {0.5, 0xFFFF, 1},
                             {1e20, 0xFFFF, 6},         {0.1, 0xFFFF, 1},  {1e-5, 0xFFFF, 6}, {123456.0, 0xFFFF, 0}};
    // The token decides how the value is read: as a number, as a pointer to text, as a pointer to
    // a REAL64, or not at all. CLASS with 7 prints "-", and so does an identifier whose pointer is
    // null.
    struct Case {
        int token;
        LData value;
        const char *line;
    } cases[] = {
        {INTEGER, At(3, 2, 42), "3 2 336 INTEGER 42"},
        {LOGICAL, At(1, 1, 1), "1 1 337 LOGICAL 1"},
        {POWER, At(1, 1, POWER), "1 1 335 POWER 335"},
        {COLON_ASSIGN, At(1, 1, COLON_ASSIGN), "1 1 359 COLON_ASSIGN 359"},
        {CONTAINS, At(1, 1, CONTAINS), "1 1 385 CONTAINS 385"},
        {INIT_PROCEDURE, At(1, 1, 2), "1 1 298 INIT_PROCEDURE 2"},
        {EXIT_PROCEDURE, At(1, 1, 3), "1 1 286 EXIT_PROCEDURE 3"},
        {IDENTIFIER, At(1, 1, Text("Main")), "1 1 342 IDENTIFIER \"Main\""},
        {MACRO_IDENTIFIER, At(1, 1, Text("&x.y")), "1 1 343 MACRO_IDENTIFIER \"&x.y\""},
        {STRING, At(1, 1, Text(name)), "1 1 340 STRING \"say \\\"hi\\\"\\\\\\x01\\x09\\x7F\xC4\""},
        {MACRO_STRING, At(1, 1, Text("")), "1 1 341 MACRO_STRING \"\""},
        {IDENTIFIER, At(1, 1, 0), "1 1 342 IDENTIFIER -"},
        {REAL, At(1, 1, Text(reinterpret_cast<char *>(&reals[0]))), "1 1 339 REAL 2147483648.0/0"},
        {REAL, At(1, 1, Text(reinterpret_cast<char *>(&reals[1]))), "1 1 339 REAL 1.25/2"},
        {REAL, At(1, 1, Text(reinterpret_cast<char *>(&reals[2]))), "1 1 339 REAL 300.0/6"},
        {REAL, At(1, 1, Text(reinterpret_cast<char *>(&reals[3]))), "1 1 339 REAL 0.5/1"},
        {REAL, At(1, 1, Text(reinterpret_cast<char *>(&reals[4]))), "1 1 339 REAL 1e+20/6"},
        {REAL, At(1, 1, Text(reinterpret_cast<char *>(&reals[5]))), "1 1 339 REAL 0.1/1"},
        {REAL, At(1, 1, Text(reinterpret_cast<char *>(&reals[6]))), "1 1 339 REAL 1e-05/6"},
        {REAL, At(1, 1, Text(reinterpret_cast<char *>(&reals[7]))), "1 1 339 REAL 123456.0/0"},
        {EOS, At(9, 4, 5), "9 4 334 EOS -"},
        {BLOCK_PARAMS, At(1, 1, 0x1234), "1 1 264 BLOCK_PARAMS -"},
        {CHAR_LPAREN, At(1, 1, '('), "1 1 40 CHAR_LPAREN -"},
        {'?', At(1, 1, '?'), "1 1 63 '?' -"},
        {CLASS, At(1, 1, 7), "1 1 265 CLASS -"},
        {END_OF_INPUT, At(12, 3, 0), "12 3 0 END_OF_INPUT -"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatTokenLine(c.token, c.value), c.line);
}

TEST(TokenListing, ListTokensPrintsEveryTokenAndTheEnd)
{
    lexertest::ScannerRun scan("x := 1.5\n  'a'");
    FILE *out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    // The end of input is printed but not counted, so six lines come with a result of 5.
    EXPECT_EQ(ListTokens(out), 5);
    // A stream opened for update needs a reposition between writing and reading.
    std::rewind(out);
    std::string text;
    // The character is held as an int so that EOF stays distinct from the byte 0xFF.
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out))
        text += static_cast<char>(c);
    std::fclose(out);
    EXPECT_EQ(text,
              "1 1 342 IDENTIFIER \"x\"\n"
              "1 1 359 COLON_ASSIGN 359\n"
              "1 1 339 REAL 1.5/1\n"
              "2 2 334 EOS -\n"
              "2 2 340 STRING \"a\"\n"
              "2 2 0 END_OF_INPUT -\n");
}

}  // namespace
