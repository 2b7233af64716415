// The full preprocessor's #if and #elif: which part a condition takes, how
// the operators bind, and the messages of malformed conditions at their
// columns; the parts of a conditional, and conditionals in skipped parts.
#include <gtest/gtest.h>

#include <string>

#include "pp_test_support.h"

namespace {

using testing_support::Messages;
using testing_support::PreprocessFull;

// Defines the conditions below may use.
const char *const kDefines =
    "#define THREE 3\n"
    "#define ON .T.\n"
    "#define NAME \"abc\"\n"
    "#define TWICE(x) ((x) * 2)\n"
    "#define SUM(a, b) a + b\n"
    "#define EMPTY\n";

// One row of the truth table: the text put after "#if " and the part it must select. A row states
// a valid condition only, because the test also demands that the run gives no message.
struct Branch {
    // Goes in after the six lines of kDefines, so THREE, ON, NAME, TWICE, SUM and EMPTY are
    // defined here and other names are not.
    const char *condition;
    // True when the lines under #if are kept, false when those under #else are.
    bool taken;
};

// Many rows are picked so that a wrong grouping flips the result. "10 - 4 - 3 == 3" holds from the
// left, (10 - 4) - 3 = 3, but 10 - (4 - 3) would be 9. "SUM(1, 2) * 2 == 5" shows that a define is
// put in as text without brackets: 1 + 2 * 2 = 5, where (1 + 2) * 2 would be 6. "-7 / 2 == -3" and
// "-7 % 3 == -1" fix rounding toward zero, with the remainder taking the sign of the left side.
const Branch kBranches[] = {
    // Constants.
    {"1", true},
    {"0", false},
    {"42", true},
    {"0x10 == 16", true},
    {"0X1f = 31", true},
    {"9223372036854775807 > 0", true},
    {".T.", true},
    {".f.", false},
    {".Y.", true},
    {".n.", false},
    // Arithmetic and how it binds.
    {"1 + 2 * 3 == 7", true},
    {"(1 + 2) * 3 == 9", true},
    {"10 - 4 - 3 == 3", true},
    {"7 / 2 == 3", true},
    {"-7 / 2 == -3", true},
    {"7 % 3 == 1", true},
    {"-7 % 3 == -1", true},
    {"-(2 + 3) == -5", true},
    {"+4 == 4", true},
    {"- -4 == 4", true},
    {"-9223372036854775807 - 1 < 0", true},
    // Comparisons.
    {"1 < 2", true},
    {"2 <= 2", true},
    {"3 > 2", true},
    {"2 >= 3", false},
    {"1 != 2", true},
    {"1 <> 1", false},
    {"1 # 2", true},
    {"1 = 1", true},
    {"1 == 1 == 1", true},  // (1 == 1) == 1
    {"3 > 2 > 1", false},   // (3 > 2) > 1
    // Logical operators, in any case; .NOT. binds looser than a comparison,
    // .AND. tighter than .OR.
    {".NOT. 0", true},
    {"!1", false},
    {".not. 1 == 2", true},
    {"! 2 > 1", false},
    {"1 .OR. 0 .AND. 0", true},
    {"0 .and. 1 .or. 1", true},
    {"1 .And. 0", false},
    {"!0 .AND. !0", true},
    // The right side of a decided .AND. or .OR. divides by nothing.
    {".F. .AND. 1 / 0", false},
    {".T. .OR. 1 % 0", true},
    // defined, before the defines are expanded; names are case-sensitive.
    {"defined(THREE)", true},
    {"defined THREE", true},
    {"DEFINED( THREE )", true},
    {"defined(EMPTY)", true},
    {"defined(TWICE)", true},
    {"defined(NOPE)", false},
    {"!defined(NOPE) .AND. defined(ON)", true},
    {"defined(three)", false},
    // Defines replaced by their text, those with parameters too; any other
    // name is 0.
    {"THREE == 3", true},
    {"THREE * THREE == 9", true},
    {"ON", true},
    {"TWICE(THREE) == 6", true},
    {"SUM(1, 2) * 2 == 5", true},
    {"TWICE", false},  // no "(": a name that is no define's, 0
    {"NOPE", false},
    {"NOPE == 0", true},
    // Strings compare for being equal or not.
    {"\"abc\" == \"abc\"", true},
    {"\"abc\" = [abc]", true},
    {"\"abc\" != 'abd'", true},
    {"'a' # 'a'", false},
    {"NAME == \"abc\"", true},
};

TEST(Conditions, TakeTheirPart)
{
    for (const Branch &b : kBranches) {
        // The words "yes" and "no" mark the two parts. Neither is a define in kDefines, so the one
        // that is kept comes through unchanged and can be searched for.
        const std::string source = std::string(kDefines) + "#if " + b.condition + "\nyes\n#else\nno\n#endif\n";
        const pp::Result r = PreprocessFull(source);
        const bool yes = r.text.find("yes") != std::string::npos;
        const bool no = r.text.find("no") != std::string::npos;
        // Exactly one part must survive. Without this check a row that expects false would also
        // pass if both parts were dropped.
        EXPECT_NE(yes, no) << b.condition;
        EXPECT_EQ(yes, b.taken) << b.condition << "\n" << Messages(r);
        // A condition that fails to parse or divides by zero counts as false, so the chosen part
        // alone can't prove a false row. ".F. .AND. 1 / 0" would take #else even if the division
        // were carried out; only the absence of an E0411 message shows that the right side was
        // left alone.
        EXPECT_EQ(Messages(r), "") << b.condition;
    }
}

// A whole source with its exact output and messages, for checks that depend on where lines end up
// and not just on which part is kept.
struct Case {
    const char *name;
    const char *source;
    const char *output;
    // One line for each message, as file:line:column, code and text; empty when the run must be
    // silent.
    const char *messages;
};

const Case kCases[] = {
    {"an #elif chain takes its first part that holds",
     "#if 0\na\n#elif 1\nb\n#elif 1\nc\n#else\nd\n#endif\n", "\n\n\nb\n\n\n\n\n\n", ""},
    {"the #else of an #elif chain", "#if 0\na\n#elif 0\nb\n#else\nc\n#endif\n", "\n\n\n\n\nc\n\n", ""},
    {"an #elif after a taken part is not evaluated", "#if 1\na\n#elif 1 / 0\nb\n#elif (\nc\n#endif\n",
     "\na\n\n\n\n\n\n", ""},
    {"#elif after #ifdef", "#ifdef A\na\n#elif 2 > 1\nb\n#endif\n", "\n\n\nb\n\n", ""},
    {"a conditional inside a skipped part is not evaluated, and its #endif is its own",
     "#if 0\n#if (\n#elif ))\na\n#else\nb\n#endif\nc\n#endif\nd\n", "\n\n\n\n\n\n\n\n\nd\n", ""},
    {"#ifdef and #if inside each other's skipped parts",
     "#ifdef NOPE\n#if 1\na\n#endif\n#else\n#if 0\nb\n#elif 1\nc\n#endif\n#endif\n",
     "\n\n\n\n\n\n\n\nc\n\n\n", ""},
    {"a part taken inside a taken part", "#if 1\n#if 2 == 2\na\n#endif\n#endif\n", "\n\na\n\n\n", ""},
    {"a malformed condition counts as false", "#if (1\na\n#else\nb\n#endif\n", "\n\n\nb\n\n",
     "t.src:1:7 E0410 malformed condition: expected ')', found the end of the line\n"},
    {"a malformed #elif as well", "#if 0\na\n#elif 1 +\nb\n#else\nc\n#endif\n", "\n\n\n\n\nc\n\n",
     "t.src:3:10 E0410 malformed condition: expected a value, found the end of the line\n"},
    {"defines are seen where the #if stands", "#define A 1\n#if A\n#undef A\n#endif\n#if A\nx\n#endif\n",
     "\n\n\n\n\n\n\n", ""},
};

TEST(Conditions, Parts)
{
    for (const Case &c : kCases) {
        const pp::Result r = PreprocessFull(c.source);
        // Compares the full text, so a lost or extra newline fails too, as it would shift the line
        // numbers of what follows.
        EXPECT_EQ(r.text, c.output) << c.name;
        EXPECT_EQ(Messages(r), c.messages) << c.name;
    }
}

// These sources run without kDefines, so a row that needs a define brings its own. In the last row
// THREE is therefore 0 and the condition is false without a message, leaving only the missing
// #endif to report.
struct Error {
    const char *source;
    // Every message of the run in order, so a follow-up message that isn't listed fails the row.
    // Columns count from 1: "#if PLUS" is eight characters long, and the value missing after its
    // "1 +" is reported at column 9.
    const char *messages;
};

// Each at the offending token's column (the end of the line's for what is
// missing there; the use of a define for what its text brought in).
const Error kErrors[] = {
    {"#if\n#endif\n", "t.src:1:4 E0410 malformed condition: expected a value, found the end of the line\n"},
    {"#if (1 + 2\n#endif\n", "t.src:1:11 E0410 malformed condition: expected ')', found the end of the line\n"},
    {"#if 1 2\n#endif\n",
     "t.src:1:7 E0410 malformed condition: expected an operator or the end of the line, found '2'\n"},
    {"#if 1 +* 2\n#endif\n", "t.src:1:8 E0410 malformed condition: expected a value, found '*'\n"},
    {"#if 1 := 2\n#endif\n",
     "t.src:1:7 E0410 malformed condition: expected an operator or the end of the line, found ':='\n"},
    {"#if NOPE(1)\n#endif\n",
     "t.src:1:9 E0410 malformed condition: expected an operator or the end of the line, found '('\n"},
    {"#if )\n#endif\n", "t.src:1:5 E0410 malformed condition: expected a value, found ')'\n"},
    {"#if 1.5\n#endif\n", "t.src:1:5 E0410 malformed condition: not an integer: '1.5'\n"},
    {"#if 99999999999999999999\n#endif\n",
     "t.src:1:5 E0410 malformed condition: an integer too large: '99999999999999999999'\n"},
    {"#if \"a\" < \"b\"\n#endif\n",
     "t.src:1:9 E0410 malformed condition: strings compare only for being equal or not (= == != <> #)\n"},
    {"#if \"a\" == 1\n#endif\n", "t.src:1:9 E0410 malformed condition: a string compared with a number\n"},
    {"#if 'a'\n#endif\n", "t.src:1:5 E0410 malformed condition: a string where a number is needed: ''a''\n"},
    {"#if 1 + \"a\" > 0\n#endif\n",
     "t.src:1:9 E0410 malformed condition: a string where a number is needed: '\"a\"'\n"},
    {"#if defined(\n#endif\n",
     "t.src:1:13 E0410 malformed condition: defined needs a name, found the end of the line\n"},
    {"#if defined(A\n#endif\n",
     "t.src:1:14 E0410 malformed condition: expected ')' after the name, found the end of the line\n"},
    {"#if defined 1\n#endif\n", "t.src:1:13 E0410 malformed condition: defined needs a name, found '1'\n"},
    {"#if 1 / 0\n#endif\n", "t.src:1:7 E0411 division by zero in a condition (it counts as false)\n"},
    {"#if 1 .AND. 5 % (2 - 2)\n#endif\n", "t.src:1:15 E0411 division by zero in a condition (it counts as false)\n"},
    {"#define PLUS 1 +\n#if PLUS\n#endif\n",
     "t.src:2:9 E0410 malformed condition: expected a value, found the end of the line\n"},
    {"#define PAIR (1 2)\n#if 0 .OR. PAIR\n#endif\n",
     "t.src:2:12 E0410 malformed condition: expected ')', found '2'\n"},
    {"#define F(x) x\n#if F(1, 2)\n#endif\n", "t.src:2:5 E0413 the arguments of F: 2 given, it takes 1\n"},
    {"#elif 1\n", "t.src:1:1 E0412 #elif without #if, #ifdef or #ifndef\n"},
    {"#else\n#endif\n",
     "t.src:1:1 E0412 #else without #if, #ifdef or #ifndef\nt.src:2:1 E0412 #endif without #if, #ifdef or #ifndef\n"},
    {"#if 1\n#else\n#elif 1\n#endif\n", "t.src:3:1 E0407 malformed directive: #elif after the #else of #if 1\n"},
    {"  #if  THREE > 2  \n", "t.src:1:3 E0404 #if THREE > 2 has no matching #endif\n"},
};

TEST(Conditions, ErrorsAtTheirColumns)
{
    for (const Error &e : kErrors) {
        const pp::Result r = PreprocessFull(e.source);
        EXPECT_EQ(Messages(r), e.messages) << e.source;
    }
}

// Brackets within brackets end in a message, not in the stack's end.
TEST(Conditions, DeepNestingIsAnError)
{
    // The brackets start at column 5, after "#if ". The first 256 fill columns 5 to 260, so the
    // one at column 261 is the first beyond the limit.
    const std::string deep = "#if " + std::string(20000, '(') + "1" + std::string(20000, ')') + "\n#endif\n";
    const std::string messages = Messages(PreprocessFull(deep));
    // The exact match also shows that parsing stops there: the thousands of brackets left over add
    // no second message.
    EXPECT_EQ(messages, "t.src:1:261 E0410 malformed condition: nested more than 256 deep\n");
    std::string signs = "#if ";
    // The space keeps neighbouring minus signs apart, so that no pair can be read as a single
    // "--".
    for (int i = 0; i < 20000; ++i)
        signs += "- ";
    // Signs nest without any bracket, so the limit has to count them as well. Only the wording is
    // checked here, not the column.
    EXPECT_NE(Messages(PreprocessFull(signs + "1\n#endif\n")).find("nested more than 256 deep"), std::string::npos);
    const std::string nots = "#if " + std::string(20000, '!') + "1\n#endif\n";
    EXPECT_NE(Messages(PreprocessFull(nots)).find("nested more than 256 deep"), std::string::npos);
}

// In skipped parts, the user's messages say nothing.
TEST(Conditions, SkippedPartsReportNothing)
{
    // The inner "#if (" would give E0410 if it were evaluated, yet it must still be counted: the
    // first #endif belongs to it and the second to "#if 0". Miscounting would leave an unmatched
    // directive and so a message.
    const pp::Result r = PreprocessFull("#if 0\n#error no\n#warning no\n#stdout no\n#if (\n#endif\n#endif\n");
    EXPECT_EQ(Messages(r), "");
}

}  // namespace
