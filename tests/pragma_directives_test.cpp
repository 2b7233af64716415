// The #pragma directive parser: recorded codes, rejected lines, option
// switches, exports, required libraries and name mappings, length limits,
// and lines whose code cannot be recorded.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lynerr.h"
#include "lyngen.h"
#include "lyngraph.h"
#include "lynrir/lynrir.h"
#include "pragma/pragma_directives.h"

namespace {

constexpr unsigned long kLine = 5;

// These arrays live as long as the program, so the names given to OptionNew outlast the fixture
// object that registers them.
char debugName[] = "debug";
char oem2ansiName[] = "oem2ansi";
char ansi2oemName[] = "ansi2oem";

class PragmaDirectives : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitOptions();
        // The numbers 6, 37 and 38 are the ones OptionIsSet and OptionSet use below; the tests
        // expect all three to start at 0.
        OptionNew(6, debugName, 0, 0);
        OptionNew(37, oem2ansiName, 0, 0);
        OptionNew(38, ansi2oemName, 0, 0);
        lyngen::Reset();
        graph = Sgraph(16);
        vector = PragmaVectorNew(0);
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use both
        // pointers without checking them. TearDown still runs.
        ASSERT_NE(graph, nullptr);
        ASSERT_NE(vector, nullptr);
    }
    void TearDown() override
    {
        // Comes first because a test may end early while allocations are still set to fail;
        // otherwise the cleanup and later tests would run in that state.
        lynerr::HeapFailAfter(-1);
        PragmaVectorDelete(vector);
        SgraphDelete(graph);
        lyngen::Reset();
    }

    int Directive(std::string line, unsigned long streamLine = kLine)
    {
        return PragmaDirective(vector, line.data(), streamLine);
    }
    // Gives 0 for a line without a code, also when the vector has never grown as far as that line.
    uint8_t CodeAt(unsigned long streamLine = kLine) { return PragmaVectorGetPragma(vector, streamLine); }
    // The order is 6, 37, 38 and the tests compare with exactly 0 or 1, so the tables can list the
    // three states as numbers.
    std::vector<int> Options() { return {OptionIsSet(6), OptionIsSet(37), OptionIsSet(38)}; }
    // Holds only for state untouched since SetUp, and looks at kLine alone. The graph's pool is
    // left to the caller, since a lookup there needs the key.
    void ExpectNothingHappened()
    {
        EXPECT_EQ(CodeAt(), 0);
        EXPECT_EQ(Options(), (std::vector<int>{0, 0, 0}));
        EXPECT_TRUE(lyngen::Exports().empty());
        EXPECT_TRUE(lyngen::RequiredLibraries().empty());
    }

    _sgraph *graph = nullptr;
    PRAGMAVECTOR *vector = nullptr;
};

TEST_F(PragmaDirectives, RecordsTheCodeOfEveryPragmaAndWord)
{
    struct Case {
        const char *line;
        uint8_t code;
    };
    const Case cases[] = {
        {"#pragma LINENUMBER(ON)", 1},      {"#pragma LINENUMBER(OFF)", 2},
        {"#pragma AUTOMEMVAR(ON)", 3},      {"#pragma AUTOMEMVAR(OFF)", 4},
        {"#pragma DYNAMICMEMVAR(ON)", 5},   {"#pragma DYNAMICMEMVAR(OFF)", 6},
        {"#pragma SHORTCUT(ON)", 7},        {"#pragma SHORTCUT(OFF)", 8},
        {"#pragma LIBRARY(\"a.lib\")", 9},  {"#pragma LIBRARY(NONE)", 10},
        {"#pragma INFO(ALL)", 16},          {"#pragma INFO(NONE)", 17},
        {"#pragma INFO(ON)", 18},           {"#pragma INFO(OFF)", 19},
        {"#pragma INFO(DYN)", 20},          {"#pragma INFO(NODYN)", 21},
        {"#pragma INFO(INIT)", 22},         {"#pragma INFO(NOINIT)", 23},
        {"#pragma INFO(USE)", 24},          {"#pragma INFO(NOUSE)", 25},
        {"#pragma INFO(NOIVAR)", 26},       {"#pragma INFO(NONOIVAR)", 27},
        {"#pragma INFO(RESTORE)", 28},      {"#pragma INFO(LEX)", 20},
        {"#pragma INFO(NOLEX)", 21},        {"#pragma MAP(a, \"b\")", 29},
        {"#pragma EXPORT(Main)", 30},       {"#pragma DYNAMICDLL(ON)", 31},
        {"#pragma DYNAMICDLL(OFF)", 32},    {"#pragma OEM2ANSI(ON)", 33},
        {"#pragma OEM2ANSI(OFF)", 34},      {"#pragma ANSI2OEM(ON)", 35},
        {"#pragma ANSI2OEM(OFF)", 36},      {"#pragma OPTIMIZE(NONCB)", 37},
        {"#pragma OPTIMIZE(NCB)", 38},      {"#pragma OPTIMIZE(NOSPEED)", 39},
        {"#pragma OPTIMIZE(SPEED)", 40},    {"#pragma OPTIMIZE(NOSIZE)", 41},
        {"#pragma OPTIMIZE(SIZE)", 42},     {"#pragma OPTIMIZE(NOCASE)", 43},
        {"#pragma OPTIMIZE(CASE)", 44},     {"#pragma DEBUG(OFF)", 45},
        {"#pragma DEBUG(ON)", 46},
        // Case, blanks and tabs, and what follows the closing parenthesis.
        {"#pragma debug( on )", 46},
        {"#pragma\tInfo \t(\tnOlEx\t) ", 21},
        {"#pragmaDEBUG(ON)", 46},
        {"#pragma DEBUG(ON) and further words", 46},
        {"#pragma OPTIMIZE ( nospeed )x", 39},
        {"#pragma LIBRARY ( none ) \"x.lib\"", 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Directive(c.line), 1);
        EXPECT_EQ(CodeAt(), c.code);
    }
}

TEST_F(PragmaDirectives, RejectedLinesRecordNothingAndHaveNoEffect)
{
    // One character over the limit: the tests below accept 254 for a name or a quoted string, and
    // 255 is rejected, not cut short.
    const std::string tooLong(255, 'n');
    // Many rows break only at the end, after a valid start, so acting while still reading would
    // show. For ordinals the bounds are 1 to 9999: 0, 0000 and 12345 all fail. An empty alias
    // needs an ordinal after its second comma, so (Main,,) fails although (Main, ) is accepted
    // further down.
    const std::string rejected[] = {
        "",
        "#pragma",
        "#pragma \t ",
        "#pragm DEBUG(ON)",
        "# pragma DEBUG(ON)",
        "#PRAGMA DEBUG(ON)",   // the directive word itself is not a pragma name
        " #pragma DEBUG(ON)",
        "#pragma FOO(ON)",
        "#pragma (ON)",
        // Missing or misplaced parentheses, words not in the list.
        "#pragma DEBUG",
        "#pragma DEBUG ON",
        "#pragma DEBUG(ON",
        "#pragma DEBUG()",
        "#pragma DEBUG(YES)",
        "#pragma DEBUGGING(ON)",      // DEBUG matches, then "(" is missing
        "#pragma DEBUG(ONWARDS)",     // ON matches, then ")" is missing
        "#pragma ANSI2OEM(O N)",
        "#pragma OEM2ANSI OFF)",
        "#pragma INFO()",
        "#pragma INFO(USER)",
        "#pragma INFO(NONEX)",
        "#pragma OPTIMIZE()",
        "#pragma OPTIMIZE(FAST)",
        "#pragma OPTIMIZE(SPEED",
        // EXPORT
        "#pragma EXPORT()",
        "#pragma EXPORT(9lives)",
        "#pragma EXPORT(Main",
        "#pragma EXPORT(Main x)",
        "#pragma EXPORT(Main,Alias)",
        "#pragma EXPORT(Main,\"Alias)",
        "#pragma EXPORT(Main,\"Alias\"",
        "#pragma EXPORT(Main,\"Alias\" x)",
        "#pragma EXPORT(Main,\"Alias\",0)",
        "#pragma EXPORT(Main,,0000)",
        "#pragma EXPORT(Main,,12345)",
        "#pragma EXPORT(Main,,)",
        "#pragma EXPORT(Main,,12 3)",
        "#pragma EXPORT(Main,,12",
        "#pragma EXPORT(Main,,-1)",
        "#pragma EXPORT(" + tooLong + ")",
        "#pragma EXPORT(Main,\"" + tooLong + "\")",
        // LIBRARY
        "#pragma LIBRARY()",
        "#pragma LIBRARY(NONE",
        "#pragma LIBRARY(NONE \"a.lib\")",
        "#pragma LIBRARY(a.lib)",
        "#pragma LIBRARY(\"a.lib\", b.lib)",
        "#pragma LIBRARY(\"a.lib\",)",
        "#pragma LIBRARY(\"a.lib\" \"b.lib\")",
        "#pragma LIBRARY(\"a.lib\";\"b.lib\")",
        "#pragma LIBRARY(\"a.lib\", \"b.lib",
        "#pragma LIBRARY(\"a.lib\"",
        "#pragma LIBRARY(\"" + tooLong + "\")",
        // MAP
        "#pragma MAP()",
        "#pragma MAP(k)",
        "#pragma MAP(k \"v\")",
        "#pragma MAP(1k, \"v\")",
        "#pragma MAP(k, v)",
        "#pragma MAP(k, \"v)",
        "#pragma MAP(k, \"v\"",
        "#pragma MAP(k, \"v\", \"w\")",
        "#pragma MAP(" + tooLong + ", \"v\")",
        "#pragma MAP(k, \"" + tooLong + "\")",
    };
    for (const std::string &line : rejected) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Directive(line), 0);
    }
    EXPECT_EQ(vector->size, 0u);  // never grown: nothing was recorded
    // Nothing is reset between the rows, so one check after the loop covers the list. A failure
    // here does not tell which row caused it.
    ExpectNothingHappened();
    // K is the key the MAP(k, ...) rows would have made, since names are stored in upper case; the
    // next line does the same for the 255-character name.
    EXPECT_EQ(KorPoolFind(graph, "K"), nullptr);
    EXPECT_EQ(KorPoolFind(graph, std::string(255, 'N').c_str()), nullptr);
}

TEST_F(PragmaDirectives, OnOffPragmasSwitchTheirOptions)
{
    struct Case {
        const char *line;
        std::vector<int> before;  // options 6, 37, 38
        int result;
        std::vector<int> after;
    };
    // ON rows start from all 0 and OFF rows from all 1, so the intended switch is a visible change
    // and a wrongly touched neighbour shows too. For example, OEM2ANSI(OFF) must turn 1,1,1 into
    // 1,0,1.
    const Case cases[] = {
        {"#pragma debug( on )", {0, 0, 0}, 1, {1, 0, 0}},
        {"#pragma DEBUG(OFF)", {1, 1, 1}, 1, {0, 1, 1}},
        {"#pragma OEM2ANSI(ON)", {0, 0, 0}, 1, {0, 1, 0}},
        {"#pragma OEM2ANSI(OFF)", {1, 1, 1}, 1, {1, 0, 1}},
        {"#pragma ANSI2OEM(ON)", {0, 0, 0}, 1, {0, 0, 1}},
        {"#pragma ANSI2OEM(OFF)", {1, 1, 1}, 1, {1, 1, 0}},
        // Pragmas without an option leave all three alone.
        {"#pragma LINENUMBER(ON)", {0, 1, 0}, 1, {0, 1, 0}},
        {"#pragma INFO(ON)", {0, 0, 0}, 1, {0, 0, 0}},
        // A rejected line switches nothing.
        {"#pragma DEBUG(ON", {0, 0, 0}, 0, {0, 0, 0}},
        {"#pragma ANSI2OEM(OFF x", {1, 1, 1}, 0, {1, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // Same order as the before and after lists and as Options(), so index i means the same
        // option in all of them.
        const int numbers[] = {6, 37, 38};
        for (int i = 0; i < 3; ++i)
            OptionSet(numbers[i], c.before[i]);
        EXPECT_EQ(Directive(c.line), c.result);
        EXPECT_EQ(Options(), c.after);
    }
}

TEST_F(PragmaDirectives, ExportPassesNameAliasAndOrdinal)
{
    struct Case {
        std::string line;
        int result;
        lyngen::Export expected;
    };
    const std::string longName(254, 'n');
    // Ordinals are decimal even with leading zeros: 0012 gives 12, where octal would give 10.
    // Either quote character closes a string whichever opened it, so 'it" yields the alias it. A
    // missing alias and an empty one both come out as an empty string, and a missing ordinal as 0.
    const Case cases[] = {
        {"#pragma EXPORT(Main)", 1, {"Main", "", 0}},
        {"#pragma export ( Main ) trailing", 1, {"Main", "", 0}},
        {"#pragma EXPORT(Main, \"MainAlias\")", 1, {"Main", "MainAlias", 0}},
        {"#pragma EXPORT(Main, \"MainAlias\", 12)", 1, {"Main", "MainAlias", 12}},
        {"#pragma EXPORT(Main,,12)", 1, {"Main", "", 12}},
        {"#pragma EXPORT(Main, )", 1, {"Main", "", 0}},
        {"#pragma EXPORT( _main_2 , 'it\" , 0012 )", 1, {"_main_2", "it", 12}},
        {"#pragma EXPORT(Main,\"\",9999)", 1, {"Main", "", 9999}},
        {"#pragma EXPORT(" + longName + ",\"" + longName + "\",1)", 1, {longName, longName, 1}},
        {"#pragma EXPORT(Main,\"MainAlias\",0)", 0, {}},
        {"#pragma EXPORT(Main,,12345)", 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // Clears the exports of the row before, so that the size of 1 below counts this row's
        // alone.
        lyngen::Reset();
        EXPECT_EQ(Directive(c.line), c.result);
        if (c.result == 0) {
            EXPECT_TRUE(lyngen::Exports().empty());
            continue;
        }
        // Fatal, because the next line indexes the first export.
        ASSERT_EQ(lyngen::Exports().size(), 1u);
        const lyngen::Export &e = lyngen::Exports()[0];
        EXPECT_EQ(e.name, c.expected.name);
        EXPECT_EQ(e.alias, c.expected.alias);
        EXPECT_EQ(e.ordinal, c.expected.ordinal);
        EXPECT_EQ(CodeAt(), 30);
    }
}

TEST_F(PragmaDirectives, LibraryAddsTheWholeListOrNothing)
{
    char earlier[] = "earlier.lib";
    struct Case {
        std::string line;
        int result;
        uint8_t code;
        std::vector<std::string> libraries;  // after earlier.lib was added
    };
    const std::string longName(254, 'l');
    // In the row with an unquoted b.lib the first name is well formed, yet a.lib must not appear:
    // names may be added only once the closing parenthesis has been read. NONE empties the list,
    // including what was there before, while an empty quoted name is added as an entry.
    const Case cases[] = {
        {"#pragma LIBRARY(\"a.lib\", 'b.lib')", 1, 9, {"earlier.lib", "a.lib", "b.lib"}},
        {"#pragma library ( 'a.lib\" ,\t\"b.lib' ) x", 1, 9, {"earlier.lib", "a.lib", "b.lib"}},
        {"#pragma LIBRARY(\"\")", 1, 9, {"earlier.lib", ""}},
        {"#pragma LIBRARY(\"" + longName + "\")", 1, 9, {"earlier.lib", longName}},
        {"#pragma LIBRARY(NONE)", 1, 10, {}},
        {"#pragma LIBRARY( none )", 1, 10, {}},
        {"#pragma LIBRARY(\"a.lib\", b.lib)", 0, 0, {"earlier.lib"}},
        {"#pragma LIBRARY(\"a.lib\", \"b.lib\"", 0, 0, {"earlier.lib"}},
        {"#pragma LIBRARY(NONE", 0, 0, {"earlier.lib"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        lyngen::Reset();
        // Without this the first rejected row would read the 10 left by the NONE row before it
        // instead of 0.
        PragmaVectorReset(vector);
        // Gives NONE something to remove and a rejected line something to leave alone.
        GenIAddReqLib(earlier);
        EXPECT_EQ(Directive(c.line), c.result);
        EXPECT_EQ(CodeAt(), c.code);
        EXPECT_EQ(lyngen::RequiredLibraries(), c.libraries);
    }
}

TEST_F(PragmaDirectives, MapRegistersTheUpperCasedNameWithAPoolCopy)
{
    struct Case {
        std::string line;
        const char *key;
        const char *value;  // null: rejected, no entry
    };
    const std::string longName(254, 'm');
    const std::string longKey(254, 'M');
    // The pool is not emptied between rows, so the accepted rows use different keys; BAD can
    // appear twice because neither row may create it.
    const Case cases[] = {
        {"#pragma MAP(myFunc, \"my_func\")", "MYFUNC", "my_func"},
        {"#pragma map ( a_1 ,\t'x y\" ) rest", "A_1", "x y"},
        {"#pragma MAP(e,\"\")", "E", ""},
        {"#pragma MAP(" + longName + ",\"" + longName + "\")", longKey.c_str(), longName.c_str()},
        {"#pragma MAP(bad, \"v\"", "BAD", nullptr},
        {"#pragma MAP(bad \"v\")", "BAD", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        std::string line = c.line;
        // Calls the parser directly instead of through Directive, so that the buffer still exists
        // afterwards and can be overwritten before the entry is read.
        EXPECT_EQ(PragmaDirective(vector, line.data(), kLine), c.value ? 1 : 0);
        line.assign(line.size(), '?');  // the entry must not point into the line
        auto *value = static_cast<const char *>(KorPoolFind(graph, c.key));
        if (!c.value) {
            EXPECT_EQ(value, nullptr);
            continue;
        }
        ASSERT_NE(value, nullptr);
        EXPECT_STREQ(value, c.value);
        EXPECT_EQ(CodeAt(), 29);
    }
    EXPECT_EQ(KorPoolFind(graph, "myFunc"), nullptr);  // only the upper-cased key
}

TEST_F(PragmaDirectives, ArbitrarilyLongLinesAreSafe)
{
    const std::string huge(1 << 20, 'x');
    const std::string blanks(1 << 16, ' ');
    struct Case {
        std::string line;
        int result;
    };
    // Length matters only for what is kept: a megabyte after the closing parenthesis or 65536
    // blanks on either side of ON is accepted, whereas names, strings and numbers of that size are
    // rejected.
    const Case cases[] = {
        {"#pragma DEBUG(ON)" + huge, 1},
        {"#pragma DEBUG(" + blanks + "ON" + blanks + ")", 1},
        {"#pragma " + huge, 0},
        {"#pragma EXPORT(" + huge + ")", 0},
        {"#pragma EXPORT(Main,\"" + huge, 0},
        {"#pragma EXPORT(Main,," + std::string(1 << 16, '7') + ")", 0},
        {"#pragma LIBRARY(\"a\"," + huge, 0},
        {"#pragma MAP(" + huge + ",\"v\")", 0},
        {"#pragma MAP(k,'" + huge + "')", 0},
    };
    for (const Case &c : cases) {
        // Cut to 40 characters so that a failure does not print a megabyte.
        SCOPED_TRACE(c.line.substr(0, 40));
        EXPECT_EQ(Directive(c.line), c.result);
    }
}

TEST_F(PragmaDirectives, CodesGoToTheirOwnStreamLines)
{
    EXPECT_EQ(Directive("#pragma DEBUG(ON)", 3), 1);
    EXPECT_EQ(Directive("#pragma SHORTCUT(OFF)", 40), 1);
    EXPECT_EQ(vector->size, 48u);
    EXPECT_EQ(CodeAt(3), 46);
    EXPECT_EQ(CodeAt(40), 8);
    EXPECT_EQ(Directive("#pragma INFO(RESTORE)", 3), 1);  // replaces the earlier code
    EXPECT_EQ(CodeAt(3), 28);
    EXPECT_EQ(Directive("#pragma INFO(nothing)", 40), 0);  // a rejected line leaves it
    EXPECT_EQ(CodeAt(40), 8);
    // Comparing the whole array shows that the unused entries are 0 and that no code landed on
    // another line.
    std::vector<uint8_t> expected(48, 0);
    expected[3] = 28;
    expected[40] = 8;
    EXPECT_EQ(std::vector<uint8_t>(vector->codes, vector->codes + vector->size), expected);
}

// When the code cannot be recorded the line counts as not done: the
// directive answers 0 and performs none of its effects.
TEST_F(PragmaDirectives, UnrecordedLinesHaveNoEffect)
{
    char earlier[] = "earlier.lib";
    const char *effectful[] = {
        "#pragma DEBUG(ON)",     "#pragma OEM2ANSI(ON)",   "#pragma ANSI2OEM(ON)",
        "#pragma EXPORT(Main)",  "#pragma LIBRARY(\"a.lib\")", "#pragma LIBRARY(NONE)",
        "#pragma MAP(k, \"v\")",
    };
    for (const char *line : effectful) {
        SCOPED_TRACE(line);
        GenIAddReqLib(earlier);
        // Kept to show that a failed growth leaves the old buffer in place, not just the size.
        uint8_t *codes = vector->codes;

        lynerr::HeapFailAfter(0);  // the vector cannot grow to the line
        EXPECT_EQ(Directive(line), 0);
        // Switched back before the checks, so that only the directive itself runs short of memory.
        lynerr::HeapFailAfter(-1);
        EXPECT_EQ(vector->size, 0u);
        EXPECT_EQ(vector->codes, codes);
        EXPECT_EQ(Options(), (std::vector<int>{0, 0, 0}));
        EXPECT_TRUE(lyngen::Exports().empty());
        EXPECT_EQ(lyngen::RequiredLibraries(), std::vector<std::string>{"earlier.lib"});
        EXPECT_EQ(KorPoolFind(graph, "K"), nullptr);

        char text[64];
        std::snprintf(text, sizeof text, "%s", line);
        EXPECT_EQ(PragmaDirective(nullptr, text, kLine), 0);  // no vector at all
        EXPECT_EQ(Options(), (std::vector<int>{0, 0, 0}));
        EXPECT_TRUE(lyngen::Exports().empty());
        EXPECT_EQ(lyngen::RequiredLibraries(), std::vector<std::string>{"earlier.lib"});
        EXPECT_EQ(KorPoolFind(graph, "K"), nullptr);
        // Empties the library list, so the next row again starts with a single earlier.lib.
        lyngen::Reset();
    }
    EXPECT_EQ(PragmaDirective(vector, nullptr, kLine), 0);

    // With memory back the same line is recorded and takes effect.
    EXPECT_EQ(Directive("#pragma DEBUG(ON)"), 1);
    EXPECT_EQ(vector->size, 12u);
    EXPECT_EQ(CodeAt(), 46);
    EXPECT_EQ(OptionIsSet(6), 1);
}

}  // namespace
