// Where messages about the token being read point: its column, and for an
// end of input inside something open, a note naming it and where it began.
#include <gtest/gtest.h>

#include "compile_support.h"

namespace {

using testing_support::Compile;
using testing_support::Compiled;

struct PositionCase {
    const char *source;
    const char *first;  // "LINE:COLUMN CODE" of the first message
};

TEST(MessagePositions, SyntaxErrorsNameTheColumnOfTheTokenRead)
{
    const PositionCase cases[] = {
        {"x := )\n", "1:6 E0200"},
        {"x := 1\n\ty := * 2\n", "2:7 E0200"},  // a tab counts as one column
        {"   #pragma bogus\n", "1:4 E0257"},
        {"IF a\nENDDO\n", "2:1 E0222"},
        {"x := a[1]]\n", "1:10 E0205"},
        {"x := 1 +\n", "1:0 E0236"},        // a line end: no column
        {"IF a\n", "2:0 E0218"},            // the end of the input: no column
        {"#line 40 \"inc.src\"\n  y := )\n", "41:8 E0200"},
    };
    for (const PositionCase &c : cases) {
        Compiled r = Compile(c.source);
        ASSERT_FALSE(r.messages.empty()) << c.source;
        const lynerr::Diagnostic &m = r.messages.front();
        char code[8];
        std::snprintf(code, sizeof code, "E%04u", m.code & 0xFFFFu);
        EXPECT_EQ(std::to_string(m.line) + ":" + std::to_string(m.column) + " " + code, c.first) << c.source;
    }
}

struct NoteCase {
    const char *source;
    const char *note;  // "LINE text" of the note on the end-of-input error, or ""
};

TEST(MessagePositions, AnEndOfInputNamesTheInnermostOpenConstruct)
{
    const NoteCase cases[] = {
        {"FUNCTION f\nIF a\nx := 1\n", "2 the IF opened at line 2 is not closed"},
        {"IF a\nWHILE b\nENDDO\nELSE\n", "1 the IF opened at line 1 is not closed"},
        {"IF a\nx := IIF(a, 1, 2)\nWHILE b\n", "3 the WHILE opened at line 3 is not closed"},
        {"x := 1\nDO CASE\nCASE x == 1\n", "2 the DO CASE opened at line 2 is not closed"},
        {"FOR i := 1 TO 3\n", "1 the FOR opened at line 1 is not closed"},
        {"BEGIN SEQUENCE\nx := 1\nRECOVER\n", "1 the BEGIN SEQUENCE opened at line 1 is not closed"},
        {"CLASS K FROM B\nVAR a\n", "1 the CLASS opened at line 1 is not closed"},
        {"x := 1\ny := [abc\nz := 2\n",
         "2 the bracket string opened at line 2 has no ']' on its line; the rest of the file was read as its text"},
        {"x := 1\nENDIF\n", ""},
    };
    for (const NoteCase &c : cases) {
        Compiled r = Compile(c.source);
        std::string note;
        for (const lynerr::Diagnostic &m : r.messages)
            for (const lynerr::Diagnostic &n : m.notes)
                note += std::to_string(n.line) + " " + n.text;
        EXPECT_EQ(note, c.note) << c.source << r.Codes();
    }
}

}  // namespace
