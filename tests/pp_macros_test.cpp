// The full preprocessor's defines with parameters: what a use becomes, the
// uses that are left as written, expansions that would not end, and the
// columns that messages about the expanded text name.
#include <gtest/gtest.h>

#include <string>

#include "pp_test_support.h"

namespace {

using testing_support::Messages;
using testing_support::PreprocessFull;

struct Case {
    const char *name;
    // Joined by "\n" inside the string but without one at the end, since the test adds the last
    // newline itself.
    const char *defines;  // lines before the one expanded
    const char *line;
    const char *output;   // the line as it comes out
    const char *messages;  // the line is the one after the defines
};

// The rows that stop a recursion are easiest to check by hand. With A as "B + 1" and B as "A * 2",
// the A in "A + B" becomes "B + 1" and then "A * 2 + 1", where the inner A is left alone. The B
// becomes "A * 2" and then "B + 1 * 2". Expansion is plain text, so no brackets are added to keep
// the arithmetic together.
const Case kCases[] = {
    {"one parameter", "#define SQR(x) ((x) * (x))", "y := SQR(a + 1)", "y := ((a + 1) * (a + 1))", ""},
    {"two parameters", "#define MAX(a, b) IIF(a > b, a, b)", "m := MAX(x, 2)", "m := IIF(x > 2, x, 2)", ""},
    {"parameters are replaced as whole names outside strings", "#define F(x) x + xx + \"x\" + x->x",
     "F(1)", "1 + xx + \"x\" + 1->1", ""},
    {"commas inside brackets and strings do not split arguments", "#define FIRST(a, b) a",
     "f := FIRST(g(1, 2), 3) + FIRST({1, 2}, 3) + FIRST(a[1, 2], 3) + FIRST(\"a, b\", 3) + FIRST([c, d], 3)",
     "f := g(1, 2) + {1, 2} + a[1, 2] + \"a, b\" + [c, d]", ""},
    {"an argument's blanks go, those inside it stay", "#define F(x) <x>", "y := F(   a  +  b   )",
     "y := <a  +  b>", ""},
    {"a string's parenthesis is no argument's end", "#define F(x) x", "y := F(\"a)b\", 'c(')",
     "y := F(\"a)b\", 'c(')", "t.src:2:6 E0413 the arguments of F: 2 given, it takes 1\n"},
    {"an empty argument", "#define PAIR(a, b) {a, b}", "p := PAIR(, 2)", "p := {, 2}", ""},
    {"one empty argument for one parameter", "#define F(x) <x>", "y := F()", "y := <>", ""},
    {"no parameters", "#define NOW() Date()", "d := NOW() + NOW", "d := Date() + NOW", ""},
    {"a name not followed by ( is left as it is", "#define F(x) x", "y := F + F.a + F (2)",
     "y := F + F.a + 2", ""},
    {"a blank before ( begins the text", "#define P (x)", "y := P + P(1)", "y := (x) + (x)(1)", ""},
    {"names are case-sensitive", "#define F(x) x", "y := f(1)", "y := f(1)", ""},
    {"arguments are expanded first", "#define ONE 1\n#define INC(x) x + ONE", "y := INC(ONE)", "y := 1 + 1", ""},
    {"a use inside an argument", "#define SQR(x) (x * x)", "y := SQR(SQR(2))", "y := ((2 * 2) * (2 * 2))", ""},
    {"the text read again with the rest of the line", "#define SQR(x) x * x\n#define S SQR", "y := S(3)",
     "y := 3 * 3", ""},
    {"a define's name passed as an argument", "#define APPLY(f, v) f(v)\n#define NEG(x) -x",
     "y := APPLY(NEG, 4)", "y := -4", ""},
    {"a define with parameters calling itself stops", "#define F(x) F(x + 1)", "y := F(0)", "y := F(0 + 1)",
     ""},
    {"two calling each other stop", "#define F(x) G(x)\n#define G(x) F(x)", "y := F(1) + G(2)",
     "y := F(1) + G(2)", ""},
    {"two defines naming each other stop", "#define A B + 1\n#define B A * 2", "w := A + B",
     "w := A * 2 + 1 + B + 1 * 2", ""},
    {"a name left alone inside its own expansion stays so in an argument",
     "#define SELF SELF + 1\n#define ID(x) x", "y := ID(SELF)", "y := SELF + 1", ""},
    {"a wrong number of arguments leaves the use as written", "#define F(a, b) a",
     "y := F(1) + F(1, 2, 3) + F(4, 5)", "y := F(1) + F(1, 2, 3) + 4",
     "t.src:2:6 E0413 the arguments of F: 1 given, it takes 2\n"
     "t.src:2:13 E0413 the arguments of F: 3 given, it takes 2\n"},
    {"arguments for no parameters", "#define NOW() 1", "y := NOW(2)", "y := NOW(2)",
     "t.src:2:6 E0413 the arguments of NOW: 1 given, it takes 0\n"},
    {"arguments not closed on the line", "#define F(x) x", "y := F(1 + (2)", "y := F(1 + (2)",
     "t.src:2:6 E0413 the arguments of F: no ')' closes them\n"},
    {"a wrong use inside an argument is reported once", "#define F(a, b) a\n#define ID(x) x", "y := ID(F(1))",
     "y := F(1)", "t.src:3:9 E0413 the arguments of F: 1 given, it takes 2\n"},
    {"a wrong use inside a define's text is reported at the define's use", "#define F(x) x\n#define CALL F(1, 2)",
     "x := 1 + CALL", "x := 1 + F(1, 2)", "t.src:3:10 E0413 the arguments of F: 2 given, it takes 1\n"},
    {"#undef", "#define F(x) x\n#undef F", "y := F(1)", "y := F(1)", ""},
    {"a redefinition with other parameters warns", "#define F(x) x\n#define F(y) y\n#define F(y) y", "F(1)", "1",
     "t.src:2:1 W0416 F redefined with a different text\n"},
    {"malformed parameter lists", "#define F(a,) a\n#define G(a, a) a\n#define H(1) a\n#define I(a b) a\n#define J(",
     "F(1) G(1) H(1) I(1) J(1)", "F(1) G(1) H(1) I(1) J(1)",
     "t.src:1:1 E0407 malformed directive: #define F( needs names between commas and a ')'\n"
     "t.src:2:1 E0407 malformed directive: #define G( needs names between commas and a ')'\n"
     "t.src:3:1 E0407 malformed directive: #define H( needs names between commas and a ')'\n"
     "t.src:4:1 E0407 malformed directive: #define I( needs names between commas and a ')'\n"
     "t.src:5:1 E0407 malformed directive: #define J( needs names between commas and a ')'\n"},
};

TEST(MacrosWithParameters, Expand)
{
    for (const Case &c : kCases) {
        const std::string source = std::string(c.defines) + "\n" + c.line + "\n";
        const pp::Result r = PreprocessFull(source);
        // Starting the search at size - 2 steps over the newline that ends the text, so this finds
        // the one before the expanded line. For "\ny := <>\n" that is index 0, and the line begins
        // at 1. The value last + 1 is also the number of characters before that line, which must
        // all be newlines.
        const size_t last = r.text.rfind('\n', r.text.size() - 2);
        EXPECT_EQ(r.text.substr(last + 1), std::string(c.output) + "\n") << c.name;
        // The defines' lines stay, empty.
        EXPECT_EQ(std::string(r.text, 0, last + 1), std::string(last + 1, '\n')) << c.name;
        // The comparison is exact, so an empty string in a row also demands that there be no
        // message.
        EXPECT_EQ(Messages(r), c.messages) << c.name;
    }
}

// A define whose text holds another one twice, which holds a third twice,
// and so on, ends in a message; the line stays as written.
TEST(MacrosWithParameters, ExpansionsThatDoubleEnd)
{
    // Two chains with the same doubling but different ends. A0 leaves an "x" at the bottom, while
    // E0 leaves nothing, so the second chain must be stopped although its names vanish into
    // blanks.
    std::string objects = "#define A0 x\n";
    std::string empties = "#define E0\n";
    for (int i = 1; i <= 40; ++i) {
        // A1 is "A0 A0", A2 is "A1 A1", and so on. A full expansion of A40 would hold 2^40 copies
        // of A0, so the test can finish only if the expansion is cut short.
        objects += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " A" + std::to_string(i - 1) + "\n";
        empties += "#define E" + std::to_string(i) + " E" + std::to_string(i - 1) + " E" + std::to_string(i - 1) + "\n";
    }
    for (const std::string &defines : {objects, empties}) {
        // "#define " takes up indexes 0 to 7, so index 8 is the first letter of the defined name:
        // A or E.
        const char letter = defines[8];
        const pp::Result r = PreprocessFull(defines + "y := " + letter + "40\n");
        // The nine characters are "y := A40" and its newline. The std::string is needed because
        // adding a char to a string literal would move a pointer instead of appending.
        EXPECT_EQ(r.text.substr(r.text.size() - 9), std::string("y := ") + letter + "40\n");
        EXPECT_EQ(Messages(r), "t.src:42:6 E0414 the expansion of " + std::string(1, letter) +
                                   "40 (more than 1048704 characters) goes past its bounds; the line is left as "
                                   "written\n");
    }

    // Doubling through arguments this time: D(1) gives "1 1", D(D(1)) gives four ones, and 30
    // levels would give 2^30. The depth of 30 stays below the limit of 64 on nested arguments
    // tested further down, so it is the size that stops this one.
    std::string calls;
    for (int i = 0; i < 30; ++i)
        calls += "D(";
    calls += "1" + std::string(30, ')');
    const pp::Result doubled = PreprocessFull("#define D(x) x x\ny := " + calls + "\n");
    EXPECT_EQ(doubled.text, "\ny := " + calls + "\n");
    // Only the start of the message is compared, which leaves the number of characters open.
    EXPECT_NE(Messages(doubled).find("t.src:2:6 E0414 the expansion of D (more than"), std::string::npos);

    // F returns its argument unchanged, so this text does not grow and only the nesting of 100 can
    // stop it. The brackets are balanced, which keeps the message about a missing ')' out of the
    // way.
    std::string deep;
    for (int i = 0; i < 100; ++i)
        deep += "F(";
    deep += "1" + std::string(100, ')');
    EXPECT_EQ(Messages(PreprocessFull("#define F(x) x\ny := " + deep + "\n")),
              "t.src:2:6 E0414 the expansion of F (arguments nested more than 64 deep) goes past its bounds; the "
              "line is left as written\n");
}

// Many uses that stay unexpanded, and long lines: no quadratic work, no
// message.
TEST(MacrosWithParameters, LongLinesOfUses)
{
    // None of the 20000 leading uses has a "(" after it, so they stay as written. Only the one at
    // the end is expanded. No time is measured here; quadratic work would show up as a slow run.
    std::string uses;
    for (int i = 0; i < 20000; ++i)
        uses += "F + ";
    uses += "F(1)";
    const pp::Result r = PreprocessFull("#define F(x) <x>\ny := " + uses + "\n");
    EXPECT_EQ(Messages(r), "");
    // The eight characters cover the last bare F and the expanded use, showing that the many names
    // left alone do not keep a later use from expanding.
    EXPECT_EQ(r.text.substr(r.text.size() - 8), "F + <1>\n");
}

// Text from a define points at the use; text from an argument at itself.
TEST(MacrosWithParameters, PositionsMapBackToTheUseAndTheArguments)
{
    const pp::Result r = PreprocessFull("#define SQR(x) ((x) * (x))\ny := SQR(abc) + z\n");
    // An ASSERT, because the columns below are counted in exactly this text and mean nothing if it
    // differs.
    ASSERT_EQ(r.text, "\ny := ((abc) * (abc)) + z\n");
    // Both columns count from 1: the first in the output, the second in the source. In the source,
    // SQR begins at column 6, abc at 10 and z at 17. The output has abc at 8 and at 16, and both
    // copies lead back to 10.
    struct Probe {
        int column;
        int want;
    } probes[] = {
        {1, 1},    // y
        {6, 6},    // the define's text points at its use
        {8, 10},   // abc, as written in the argument
        {10, 12},
        {11, 6},   // the define's text again
        {13, 6},
        {16, 10},  // abc again
        {21, 14},  // the blank before "+", after the use
        {24, 17},  // z
    };
    for (const Probe &p : probes) {
        const pp::Position at = r.Locate("t.src", 2, p.column);
        // Line and column are compared as one string, so a failure prints the whole position, and
        // the streamed output column tells which probe it was.
        EXPECT_EQ(std::to_string(at.line) + ":" + std::to_string(at.column), "2:" + std::to_string(p.want))
            << p.column;
    }
}

// -D defines take no parameters: the name is all before "=".
TEST(MacrosWithParameters, CommandLineDefinesAreObjects)
{
    // The options are filled in by hand because this test has to pass a define from outside the
    // source.
    pp::Options options;
    options.full = true;
    options.defines = {{"LEVEL", "(2)"}};
    // The #if holds because "(2) == 2" is true. In the second line LEVEL becomes "(2)" and the
    // "(1)" after it stays as ordinary text, giving "(2)(1)". A define with parameters would have
    // taken the "(1)" as its argument.
    const pp::Result r = pp::Preprocess("t.src", "#if LEVEL == 2\nx := LEVEL(1)\n#endif\n", options);
    // The empty lines before and after the statement are those of #if and #endif, kept so that
    // line numbers do not shift.
    EXPECT_EQ(r.text, "\nx := (2)(1)\n\n");
    EXPECT_EQ(Messages(r), "");
}

}  // namespace
