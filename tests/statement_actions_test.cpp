// Statement actions: IF and DO CASE chains, loops with their records, DO
// calls, sequences, and where RETURN, LOOP and EXIT may stand.
#include <gtest/gtest.h>

#include <string>

#include "compile_support.h"

namespace {

using testing_support::Compile;
using testing_support::CompileOptions;
using testing_support::Fixture;
using testing_support::MainBody;

// Compiles short sources and compares the resulting statement nodes, either as rendered text or by
// walking the node array directly. The text form goes through MainBody or Tree, where the number
// after @ is a source line; the direct walks start at the root routine, take its left link to the
// first statement and follow node indices from there, with 0 as the end of a chain. Messages are
// compared as rows of a code and its line, so an added or removed source line shifts the expected
// numbers as well.
TEST(StatementActions, IfChainsLinkClausesThroughLeft)
{
    const Fixture cases[] = {
        {"IF ELSEIF ELSE", "IF a\n x := 1\nELSEIF b\n x := 2\nELSE\n x := 3\nENDIF\nRETURN\n",
         R"(if @1
  data: expression @1
    data: identifier "a" @1
  left: if @3
    data: expression @3
      data: identifier "b" @3
    left: expression @6
      data: operator OP_ASSIGN @6
        left: identifier "x" @6
        right: integer 3 flags=0x10000 @6
    right: expression @4
      data: operator OP_ASSIGN @4
        left: identifier "x" @4
        right: integer 2 flags=0x10000 @4
  right: expression @2
    data: operator OP_ASSIGN @2
      left: identifier "x" @2
      right: integer 1 flags=0x10000 @2
return @8
  left: nil @8
)",
         ""},
        {"DO CASE with OTHERWISE and an empty CASE", "DO CASE\nCASE a\n x := 1\nCASE b\nOTHERWISE\n x := 3\nEND\nRETURN\n",
         R"(if @2
  data: expression @2
    data: identifier "a" @2
  left: if @4
    data: expression @4
      data: identifier "b" @4
    left: expression @6
      data: operator OP_ASSIGN @6
        left: identifier "x" @6
        right: integer 3 flags=0x10000 @6
  right: expression @3
    data: operator OP_ASSIGN @3
      left: identifier "x" @3
      right: integer 1 flags=0x10000 @3
return @8
  left: nil @8
)",
         ""},
        {"statements before the first CASE are dropped", "DO CASE\n y := 0\nCASE a\n x := 1\nENDCASE\nRETURN\n",
         R"(if @3
  data: expression @3
    data: identifier "a" @3
  right: expression @4
    data: operator OP_ASSIGN @4
      left: identifier "x" @4
      right: integer 1 flags=0x10000 @4
return @6
  left: nil @6
)",
         "E0227 1\n"},
    };
    testing_support::ExpectFixtures(cases, testing_support::MainBody);
}

TEST(StatementActions, StrayCaseStatementsKeepTheClauses)
{
    const struct {
        const char *source;
        const char *codes;
        int clauses;  // kind-27 nodes on the left chain of the first statement
    } cases[] = {
        {"DO CASE\n y := 0\nENDCASE\nRETURN\n", "E0227 1\n", 0},
        {"DO CASE\n y := 0\nOTHERWISE\n z := 1\nENDCASE\nRETURN\n", "E0227 1\n", 0},
        {"DO CASE\n y := 0\nCASE a\nCASE b\nOTHERWISE\n z := 1\nENDCASE\nRETURN\n", "E0227 1\n", 2},
    };
    for (const auto &c : cases) {
        auto compiled = Compile(c.source);
        EXPECT_EQ(compiled.Codes(), c.codes) << c.source;
        _sgraph *g = compiled.graph;
        // If the first statement is no if node, first becomes 0 and the loop below counts nothing,
        // which is what the two cases without a CASE expect.
        uintptr_t first = g->nodes[g->nodes[g->root].left].kind == NK_IF ? g->nodes[g->root].left : 0;
        int clauses = 0;
        // The walk stops at the first node of another kind. In the third source it passes CASE a
        // and CASE b and ends at the OTHERWISE statement z := 1, giving 2. An OTHERWISE body that
        // began with an IF would be counted too, so a new case should not start its body with one.
        for (uintptr_t n = first; n && g->nodes[n].kind == NK_IF; n = g->nodes[n].left)
            ++clauses;
        EXPECT_EQ(clauses, c.clauses) << c.source;
    }
}

TEST(StatementActions, Option15PutsAMarkerAtTheHeadOfElseAndOtherwise)
{
    CompileOptions markers;
    markers.option15 = 0x100;
    const Fixture cases[] = {
        {"IF ELSE", "IF a\n x := 1\nELSE\n x := 3\nENDIF\nRETURN\n",
         R"(if @1
  data: expression @1
    data: identifier "a" @1
  left: marker @4
  expression @4
    data: operator OP_ASSIGN @4
      left: identifier "x" @4
      right: integer 3 flags=0x10000 @4
  right: expression @2
    data: operator OP_ASSIGN @2
      left: identifier "x" @2
      right: integer 1 flags=0x10000 @2
return @6
  left: nil @6
)",
         ""},
        {"IF ELSEIF ELSE: the marker (at the line end after ELSE) ends the clause chain", "IF a\nELSEIF b\nELSE\n x := 3\nENDIF\nRETURN\n",
         R"(if @1
  data: expression @1
    data: identifier "a" @1
  left: if @2
    data: expression @2
      data: identifier "b" @2
    left: marker @4
    expression @4
      data: operator OP_ASSIGN @4
        left: identifier "x" @4
        right: integer 3 flags=0x10000 @4
return @6
  left: nil @6
)",
         ""},
        {"OTHERWISE", "DO CASE\nCASE a\nOTHERWISE\n x := 3\nENDCASE\nRETURN\n",
         R"(if @2
  data: expression @2
    data: identifier "a" @2
  left: marker @4
  expression @4
    data: operator OP_ASSIGN @4
      left: identifier "x" @4
      right: integer 3 flags=0x10000 @4
return @6
  left: nil @6
)",
         ""},
    };
    testing_support::ExpectFixtures(cases, testing_support::MainBody, markers);
    // Without bit 0x100 the ELSE statements hang on left directly.
    CompileOptions otherBits;
    // 0xFF sets the eight lower bits and leaves 0x100 clear, so testing option15 merely for being
    // nonzero would fail here.
    otherBits.option15 = 0xFF;
    auto c = Compile("IF a\nELSE\n x := 3\nENDIF\nRETURN\n", otherBits);
    EXPECT_EQ(MainBody(c).find("marker"), std::string::npos);
}

// The FOR record in one line: the condition's operator (or "if k > 0"
// with both comparisons), and the increment's form.
std::string ForShape(const char *source)
{
    auto c = Compile(source);
    _sgraph *g = c.graph;
    const SNODE &f = g->nodes[g->nodes[g->root].left];
    if (f.kind != NK_FOR)
        return "no FOR";
    // For a loop node, data is the address of a record rather than a node index; the fields of
    // that record are node indices again.
    const auto *loop = reinterpret_cast<const SLOOP *>(f.data);
    // Takes the index of an expression node, follows its data to the operator node, and gives the
    // number stored there as text.
    auto op = [&](uintptr_t expression) {
        const SNODE &t = g->nodes[g->nodes[expression].data];
        return std::to_string(static_cast<intptr_t>(t.data));
    };
    std::string shape;
    const SNODE &cond = g->nodes[loop->cond];
    // A condition of this kind is laid out like an IF statement: left is the branch for a failed
    // test. So "if(62) 351 : 350" names the comparison for a step that is not above zero first,
    // and the one for a positive step second.
    if (cond.kind == NK_IF)
        shape = "if(" + op(cond.data) + ") " + op(cond.left) + " : " + op(cond.right);
    else
        shape = op(loop->cond);
    // The increment is either an operator node, shown as "+=" whatever its number, or the variable
    // itself with flags telling the direction. Any other flags value shows as "?", which no
    // expected shape contains.
    const SNODE &incr = g->nodes[g->nodes[loop->incr].data];
    if (incr.kind == NK_OPERATOR)
        shape += ", +=";
    else
        shape += incr.flags == 1 ? ", ++v" : incr.flags == 2 ? ", --v" : ", ?";
    return shape;
}

TEST(StatementActions, ForStepDecidesDirectionAndIncrement)
{
    // A constant step settles the comparison while compiling: negative steps give 351, all others,
    // 0 included, give 350. Only a missing step, 1 and -1 get the short increment; -2 and 0.5 need
    // "+=". A step held in a variable has no known sign, so both comparisons are kept behind a
    // test, and -k is treated like k.
    const struct {
        const char *source;
        const char *shape;
    } cases[] = {
        {"FOR i := 1 TO 10\nNEXT\nRETURN\n", "350, ++v"},
        {"FOR i = 1 TO 10 STEP 1\nNEXT\nRETURN\n", "350, ++v"},
        {"FOR i := 10 TO 1 STEP -1\nNEXT\nRETURN\n", "351, --v"},
        {"FOR i := 10 TO 1 STEP -2\nNEXT\nRETURN\n", "351, +="},
        {"FOR i := 1 TO 10 STEP 0\nNEXT\nRETURN\n", "350, +="},
        {"FOR i := 1 TO 10 STEP 2\nNEXT\nRETURN\n", "350, +="},
        {"FOR x := 1.5 TO 0 STEP -0.5\nNEXT\nRETURN\n", "351, +="},
        {"FOR x := 0 TO 1 STEP 0.5\nNEXT\nRETURN\n", "350, +="},
        {"FOR i := 1 TO n STEP k\nNEXT\nRETURN\n", "if(62) 351 : 350, +="},
        {"FOR i := 1 TO n STEP -k\nNEXT\nRETURN\n", "if(62) 351 : 350, +="},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ForShape(c.source), c.shape) << c.source;
}

TEST(StatementActions, ForUsesTheVariableOnceInEachPart)
{
    // The assignment in init shows its target as an arrow without a name, whereas cond and incr
    // each print the identifier in full. Flags 0x2 on the increment is the value that ForShape
    // reports as "--v".
    auto c = Compile("FOR i := 10 TO 1 STEP -1\n x++\nNEXT\nRETURN\n");
    EXPECT_EQ(MainBody(c), R"(for @1
  var: identifier "i" @1
  init: expression @1
    data: operator OP_ASSIGN @1
      left: -> identifier @1
      right: expression @1
        data: integer 10 flags=0x10000 @1
  cond: expression @1
    data: operator GE @1
      left: identifier "i" @1
      right: expression @1
        data: integer 1 flags=0x10000 @1
  incr: expression @1
    data: identifier "i" flags=0x2 @1
  body: expression @2
    data: identifier "x" flags=0x4 @2
return @4
  left: nil @4
)");
}

TEST(StatementActions, DoCallsSequencesAndWhile)
{
    // Plain variables after WITH are wrapped in byref nodes, while the constant 1 is passed as it
    // is. A sequence holds its body under left, its RECOVER statements under right and the USING
    // variable under data; BEGIN TRY differs from BEGIN SEQUENCE by flags 0x8000.
    auto c = Compile(
        "DO p\nDO q WITH a, 1\nDO &(n) WITH b\nBEGIN SEQUENCE\n x := 1\nEND\nBEGIN TRY\n y := 2\n"
        "RECOVER USING e\n z := 3\nEND SEQUENCE\nWHILE c\n c := f()\nEND\nRETURN\n");
    EXPECT_EQ(MainBody(c), R"(expression @1
  data: call @1
    left: identifier "p" @1
expression @2
  data: call @2
    left: identifier "q" @2
    byref @2
      left: identifier "a" @2
    integer 1 flags=0x10000 @2
expression @3
  data: call @3
    left: macro_expr @3
      data: expression @3
        data: identifier "n" @3
    byref @3
      left: identifier "b" @3
sequence @4
  left: expression @5
    data: operator OP_ASSIGN @5
      left: identifier "x" @5
      right: integer 1 flags=0x10000 @5
sequence flags=0x8000 @7
  data: identifier "e" flags=0x10 @9
  left: expression @8
    data: operator OP_ASSIGN @8
      left: identifier "y" @8
      right: integer 2 flags=0x10000 @8
  right: expression @10
    data: operator OP_ASSIGN @10
      left: identifier "z" @10
      right: integer 3 flags=0x10000 @10
while @12
  cond: expression @12
    data: identifier "c" @12
  body: expression @13
    data: operator OP_ASSIGN @13
      left: identifier "c" @13
      right: call @13
        left: identifier "f" @13
return @15
  left: nil @15
)");
    EXPECT_EQ(c.Codes(), "");
}

TEST(StatementActions, ReturnLoopAndExitKnowTheirSurroundings)
{
    auto c = Compile(
        "FUNCTION f\n"
        "BEGIN SEQUENCE\n"       // 2
        " WHILE x\n"
        "  EXIT\n"               // 4: inside a loop inside the sequence: allowed
        " ENDDO\n"
        " WHILE y\n"
        "  BEGIN SEQUENCE\n"
        "   EXIT\n"              // 8: leaves the inner sequence
        "   LOOP\n"              // 9
        "  RECOVER\n"
        "   EXIT\n"              // 11: after RECOVER: allowed
        "  END SEQUENCE\n"
        " ENDDO\n"
        " RETURN 1\n"            // 14: inside the outer sequence
        " RETURN\n"              // 15
        "RECOVER USING e\n"
        "END\n"
        "LOOP\n"                 // 18: outside any loop
        "EXIT\n"                 // 19
        "RETURN 2\n");
    EXPECT_EQ(c.Codes(), "E0244 8\nE0245 9\nE0243 14\nE0243 15\nE0209 18\nE0208 19\n");
}

TEST(StatementActions, ReturnValuesFollowTheKindOfRoutine)
{
    // A value returned from a PROCEDURE is dropped with a warning, leaving nil, and a FUNCTION
    // that returns none gets nil with another. In the last source the bare RETURN belongs to a
    // METHOD and stays without a warning although a FUNCTION precedes it.
    const struct {
        const char *source;
        const char *codes;
        const char *returned;  // kind of the RETURN's left
    } cases[] = {
        {"FUNCTION f\nRETURN\n", "W0100 2\n", "nil"},
        {"FUNCTION f\nRETURN 1\n", "", "expression"},
        {"FUNCTION f\nRETURN [abc]\n", "", "expression"},  // a string, not a subscript
        {"PROCEDURE p\nRETURN 1\n", "W0101 2\n", "nil"},
        {"PROCEDURE p\nRETURN\n", "", "nil"},
        {"CLASS K\nENDCLASS\nFUNCTION f\nRETURN 1\nMETHOD K:m\nRETURN\n", "", "nil"},
    };
    for (const auto &c : cases) {
        auto compiled = Compile(c.source);
        EXPECT_EQ(compiled.Codes(), c.codes) << c.source;
        _sgraph *g = compiled.graph;
        uintptr_t routine = g->root;
        // Goes to the last routine of the file, so the source with a class, a function and a
        // method is judged by its method.
        while (g->nodes[routine].next)
            routine = g->nodes[routine].next;
        const SNODE &r = g->nodes[g->nodes[routine].left];
        // Stops the test if the routine starts with anything else, since left has this meaning
        // only for a RETURN node.
        ASSERT_EQ(r.kind, NK_RETURN) << c.source;
        EXPECT_STREQ(SgraphKindInfo(g->nodes[r.left].kind).name, c.returned) << c.source;
    }
}

TEST(StatementActions, BareNamesAndSuper)
{
    // A sign or # before the name does not turn it into a statement that does something, and super
    // on its own is refused too when no method surrounds it. With brackets x() is a call and
    // passes.
    const struct {
        const char *source;
        const char *codes;
    } cases[] = {
        {"x\nRETURN\n", "E0250 1\n"},
        {"-x\nRETURN\n", "E0250 1\n"},
        {"#x\nRETURN\n", "E0250 1\n"},
        {"  super  \nRETURN\n", "E0250 1\n"},
        {"x()\nRETURN\n", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Compile(c.source).Codes(), c.codes) << c.source;

    auto c = Compile("CLASS K\nENDCLASS\nMETHOD K:m\n  Super\nRETURN self\n");
    EXPECT_EQ(c.Codes(), "");
    // The name takes the file record's line when the statement is reduced,
    // with the next line's token already read.
    EXPECT_EQ(c.Tree(), R"(class "K" @1
method "@K@m" @3
  left: call @4
    left: identifier "__SUPER" @5
  return @5
    left: expression @5
      data: identifier "self" @5
)");
}

TEST(StatementActions, DeepLoopNestingEndsInAReportedOverflow)
{
    // Every WHILE has its ENDDO, so the text is well formed and the depth of 1200 alone brings on
    // the overflow.
    std::string source;
    for (int i = 0; i < 1200; ++i)
        source += "WHILE x\n";
    for (int i = 0; i < 1200; ++i)
        source += "ENDDO\n";
    auto c = Compile(source);
    EXPECT_EQ(c.stdoutText, "fatal erro");
    // Calling back() on an empty list is undefined, so the test must end here if there are no
    // messages. The overflow has to be the last one reported.
    ASSERT_FALSE(c.messages.empty());
    EXPECT_EQ(c.messages.back().code, MSG_PARSER_STACK_OVERFLOW);
}

}  // namespace
