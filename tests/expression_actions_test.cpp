// Expression actions: assignments, operators, unary signs, increment and
// decrement, macro expressions, calls and the inline IF. Each case compiles
// a small program and looks at the expression its last statement built.
#include <gtest/gtest.h>

#include <string>

#include "compile_support.h"

namespace {

using testing_support::Compile;
using testing_support::Compiled;

// Tables here pair a small program with the printed form of the graph it should give. ExpectCases
// compiles each source, then compares the newest expression node's text and the error text with
// what the table says; the tests mostly just fill tables and hand them over. OperatorCodes keeps
// its own loop, because its programs differ in the operator alone and both source and tree can be
// put together from it. Trees are compared as whole strings, so indentation, flags, the line after
// each "@" and the last newline all count.
struct ExpressionCase {
    // May lack its final newline, which ExpectCases sees to. Leading newlines are deliberate: they
    // move the statement down, so "\n\nx = a\n" has to give @3 on its nodes and a line number
    // stuck at 1 would show.
    const char *source;
    // The complete dump, two spaces deeper for each level. The raw strings close on a line of
    // their own so that the text ends in a newline, as the dump does.
    const char *tree;
};

// None of these actions reports anything.
template <size_t N>
void ExpectCases(const ExpressionCase (&cases)[N])
{
    // The table comes in as a reference to an array, which lets N be deduced; rows can be added
    // without a count or an end marker.
    for (const ExpressionCase &k : cases) {
        // Every case fails at the same two checks below, so the trace is what tells which source
        // was being compiled.
        SCOPED_TRACE(k.source);
        Compiled c = Compile(testing_support::WithLineEnd(k.source));
        // Newest has to mean the outermost node: "&(m, n)" builds expression nodes for the list
        // inside the macro too, and the tree expected is the one that wraps them all.
        EXPECT_EQ(c.Newest(NK_EXPRESSION), k.tree);
        // A non-fatal check, like the one above: one bad case still lets the rest of the table
        // run.
        EXPECT_EQ(c.Errors(), "");
    }
}

// "=" and ":=" end in the same OP_ASSIGN node, so only the position of "=" tells assignment from
// comparison. A subscript as the target stays whole under "left", with its index as an unlabelled
// child.
TEST(ExpressionActions, Assignments)
{
    const ExpressionCase cases[] = {
        // "=" as a statement assigns; the operator stands at the target.
        {"\n\nx = a\n", R"(expression @3
  data: operator OP_ASSIGN @3
    left: identifier "x" @3
    right: identifier "a" @3
)"},
        // Inside an expression "=" compares.
        {"x := a = b", R"(expression @1
  data: operator OP_ASSIGN @1
    left: identifier "x" @1
    right: binary_op EQ @1
      left: identifier "a" @1
      right: identifier "b" @1
)"},
        // Chained ":=" nests to the right and is wrapped once.
        {"\nx := y := 1", R"(expression @2
  data: operator OP_ASSIGN @2
    left: identifier "x" @2
    right: operator OP_ASSIGN @2
      left: identifier "y" @2
      right: integer 1 flags=0x10000 @2
)"},
        {"x[1] := 2", R"(expression @1
  data: operator OP_ASSIGN @1
    left: subscript @1
      left: identifier "x" @1
      integer 1 flags=0x10000 @1
    right: integer 2 flags=0x10000 @1
)"},
    };
    ExpectCases(cases);
}

// Every operator reaches the graph as one code: most as their own token,
// "#" as "<>", ".IN." as "$", "<" and ">" as their characters.
TEST(ExpressionActions, OperatorCodes)
{
    // The node column splits assignments ("operator") from the rest ("binary_op"); both have the
    // same left and right operands, so one text pattern serves. Spellings that mean the same share
    // a code, as "**=" and "^=" do. Plain "=" is absent because "a = b" as a statement assigns;
    // Assignments covers it.
    const struct {
        const char *op;
        const char *node;
        const char *code;
    } ops[] = {
        {"+=", "operator", "PLUS_ASSIGN"},   {"-=", "operator", "MINUS_ASSIGN"}, {"**=", "operator", "POWER_ASSIGN"},
        {"^=", "operator", "POWER_ASSIGN"},  {"*=", "operator", "MULT_ASSIGN"},  {"/=", "operator", "DIV_ASSIGN"},
        {"%=", "operator", "MOD_ASSIGN"},    {".OR.", "binary_op", "OR"},        {".and.", "binary_op", "AND"},
        {"==", "binary_op", "EXACT_EQ"},     {"!=", "binary_op", "NE"},          {"<>", "binary_op", "NE"},
        {"#", "binary_op", "NE"},            {"<", "binary_op", "CHAR_LT"},      {">", "binary_op", "CHAR_GT"},
        {"<=", "binary_op", "LE"},           {">=", "binary_op", "GE"},          {"$", "binary_op", "CHAR_DOLLAR"},
        {".IN.", "binary_op", "CHAR_DOLLAR"}, {"+", "binary_op", "CHAR_PLUS"},   {"-", "binary_op", "CHAR_MINUS"},
        {"*", "binary_op", "CHAR_STAR"},     {"/", "binary_op", "CHAR_SLASH"},   {"%", "binary_op", "CHAR_PERCENT"},
        {"**", "binary_op", "POWER"},        {"^", "binary_op", "POWER"},
    };
    for (const auto &op : ops) {
        // For "<=" this gives "a <= b", and the tree expected below starts with "expression @1"
        // and "data: binary_op LE @1".
        std::string source = std::string("a ") + op.op + " b";
        SCOPED_TRACE(source);
        Compiled c = Compile(testing_support::WithLineEnd(source));
        EXPECT_EQ(c.Newest(NK_EXPRESSION), std::string("expression @1\n  data: ") + op.node + " " + op.code +
                                         " @1\n    left: identifier \"a\" @1\n    right: identifier \"b\" @1\n");
        EXPECT_EQ(c.Errors(), "");
    }
}

// The dump shows grouping by depth: "a - b - c" has the inner minus under "left", so it means (a -
// b) - c; with 10, 3 and 2 that is 5, not 9. Powers group the same way, and mixing "**" with "^"
// shows that the two spellings share one level.
TEST(ExpressionActions, OperatorsAssociateToTheLeft)
{
    const ExpressionCase cases[] = {
        {"a - b - c", R"(expression @1
  data: binary_op CHAR_MINUS @1
    left: binary_op CHAR_MINUS @1
      left: identifier "a" @1
      right: identifier "b" @1
    right: identifier "c" @1
)"},
        {"a ** b ^ c", R"(expression @1
  data: binary_op POWER @1
    left: binary_op POWER @1
      left: identifier "a" @1
      right: identifier "b" @1
    right: identifier "c" @1
)"},
        // Precedence: .OR. below .AND. below .NOT. below comparison below + below *.
        {"a .OR. b .AND. .NOT. c < d + e * f", R"(expression @1
  data: binary_op OR @1
    left: identifier "a" @1
    right: binary_op AND @1
      left: identifier "b" @1
      right: unary_op NOT @1
        left: binary_op CHAR_LT @1
          left: identifier "c" @1
          right: binary_op CHAR_PLUS @1
            left: identifier "d" @1
            right: binary_op CHAR_STAR @1
              left: identifier "e" @1
              right: identifier "f" @1
)"},
    };
    ExpectCases(cases);
}

// A plus sign leaves no node behind, while minus and "!" each wrap their operand, which stands
// under "left" as there is no right one. "!" gives the same NOT node as ".NOT." does.
TEST(ExpressionActions, UnarySigns)
{
    const ExpressionCase cases[] = {
        {"x := +a", R"(expression @1
  data: operator OP_ASSIGN @1
    left: identifier "x" @1
    right: identifier "a" @1
)"},
        {"x := -a", R"(expression @1
  data: operator OP_ASSIGN @1
    left: identifier "x" @1
    right: unary_op OP_UNARY_MINUS @1
      left: identifier "a" @1
)"},
        // The graph library folds the sign into the constant.
        {"x := -1", R"(expression @1
  data: operator OP_ASSIGN @1
    left: identifier "x" @1
    right: integer -1 flags=0x10000 @1
)"},
        // "#" marks the operand itself.
        {"x := #a", R"(expression @1
  data: operator OP_ASSIGN @1
    left: identifier "x" @1
    right: hash_operand "a" @1
)"},
        {"x := !a", R"(expression @1
  data: operator OP_ASSIGN @1
    left: identifier "x" @1
    right: unary_op NOT @1
      left: identifier "a" @1
)"},
    };
    ExpectCases(cases);
}

// No node is made for the operator; one bit on the operand records it: 0x1 for "++x", 0x2 for
// "--x", 0x4 for "x++", 0x8 for "x--". The bit goes on the whole operand, not its parts: "a[1]++"
// marks the subscript and leaves "a" alone, and "o:v--" marks the send, not the send_var in it.
TEST(ExpressionActions, IncrementAndDecrementMarkTheOperand)
{
    const ExpressionCase cases[] = {
        {"++x", "expression @1\n  data: identifier \"x\" flags=0x1 @1\n"},
        {"--x", "expression @1\n  data: identifier \"x\" flags=0x2 @1\n"},
        {"x++", "expression @1\n  data: identifier \"x\" flags=0x4 @1\n"},
        {"x--", "expression @1\n  data: identifier \"x\" flags=0x8 @1\n"},
        {"--a[1]", R"(expression @1
  data: subscript flags=0x2 @1
    left: identifier "a" @1
    integer 1 flags=0x10000 @1
)"},
        {"a[1]++", R"(expression @1
  data: subscript flags=0x4 @1
    left: identifier "a" @1
    integer 1 flags=0x10000 @1
)"},
        {"++FIELD->n", R"(expression @1
  data: alias flags=0x1 @1
    left: identifier "FIELD" @1
    right: identifier "n" @1
)"},
        {"o:v--", R"(expression @1
  data: send flags=0x8 @1
    data: send_var @1
      left: identifier "o" @1
      right: identifier "v" @1
)"},
        {"&(m)++", R"(expression @1
  data: macro_expr flags=0x4 @1
    data: expression @1
      data: identifier "m" @1
)"},
        {"--&(m)", R"(expression @1
  data: macro_expr flags=0x2 @1
    data: expression @1
      data: identifier "m" @1
)"},
    };
    ExpectCases(cases);
}

// A list in a macro is a chain: each expression holds its item under "data" and the next link
// under "left". Call arguments are plain children in order instead. Two commas make three
// arguments in "f(, a, )", yet "f()" has none, not one NIL. In "a[1](2)" the depth keeps the
// index, under the subscript, apart from the argument, under the call.
TEST(ExpressionActions, MacroExpressionsAndCalls)
{
    const ExpressionCase cases[] = {
        {"&(m, n)", R"(expression @1
  data: macro_expr @1
    data: expression @1
      data: identifier "m" @1
      left: expression @1
        data: identifier "n" @1
)"},
        {"f()", R"(expression @1
  data: call @1
    left: identifier "f" @1
)"},
        // The arguments hang on the callee, not on the call.
        {"f(1, a)", R"(expression @1
  data: call @1
    left: identifier "f" @1
    integer 1 flags=0x10000 @1
    identifier "a" @1
)"},
        // Skipped arguments are NILs: a leading one at line 0, a trailing
        // one at the list's start.
        {"\n\nf(, a, )", R"(expression @3
  data: call @3
    left: identifier "f" @3
    nil @0
    identifier "a" @3
    nil @3
)"},
        {"a[1](2)", R"(expression @1
  data: call @1
    left: subscript @1
      left: identifier "a" @1
      integer 1 flags=0x10000 @1
    integer 2 flags=0x10000 @1
)"},
        {"&(m)()", R"(expression @1
  data: call @1
    left: macro_expr @1
      data: expression @1
        data: identifier "m" @1
)"},
        {"&(m)(1)", R"(expression @1
  data: call @1
    left: macro_expr @1
      data: expression @1
        data: identifier "m" @1
    integer 1 flags=0x10000 @1
)"},
    };
    ExpectCases(cases);
}

// With a constant condition no inline_if remains and the other branch is gone from the tree;
// parentheses around the constant make no difference, and a chosen branch that was left out still
// yields its NIL. In the node that is built otherwise, the condition is wrapped in an expression
// but the branches are not.
TEST(ExpressionActions, InlineIf)
{
    const ExpressionCase cases[] = {
        // A logical constant as the condition picks its branch.
        {"x := IF(.T., a, b)", R"(expression @1
  data: operator OP_ASSIGN @1
    left: identifier "x" @1
    right: identifier "a" @1
)"},
        {"x := iif(.F., a, b)", R"(expression @1
  data: operator OP_ASSIGN @1
    left: identifier "x" @1
    right: identifier "b" @1
)"},
        {"x := IF((.T.), a, b)", R"(expression @1
  data: operator OP_ASSIGN @1
    left: identifier "x" @1
    right: identifier "a" @1
)"},
        {"x := IF(.T., , b)", R"(expression @1
  data: operator OP_ASSIGN @1
    left: identifier "x" @1
    right: nil @0
)"},
        // Otherwise an inline-IF node; a missing branch is a NIL.
        {"\nx := IF(c, a, )", R"(expression @2
  data: operator OP_ASSIGN @2
    left: identifier "x" @2
    right: inline_if @2
      data: expression @2
        data: identifier "c" @2
      left: identifier "a" @2
      right: nil @0
)"},
    };
    ExpectCases(cases);
}

// Parentheses around a single expression survive only as the shape of the tree: in "(a + 1) * 2"
// the plus sits under the star, where without them the star would sit under the plus. Two or more
// items cannot be unwrapped to one, so "(a, b)" stays a chain like the one in a macro.
TEST(ExpressionActions, ParenthesesUnwrapOneExpressionAndKeepLists)
{
    const ExpressionCase cases[] = {
        {"x := (a)", R"(expression @1
  data: operator OP_ASSIGN @1
    left: identifier "x" @1
    right: identifier "a" @1
)"},
        {"x := (a + 1) * 2", R"(expression @1
  data: operator OP_ASSIGN @1
    left: identifier "x" @1
    right: binary_op CHAR_STAR @1
      left: binary_op CHAR_PLUS @1
        left: identifier "a" @1
        right: integer 1 flags=0x10000 @1
      right: integer 2 flags=0x10000 @1
)"},
        {"x := (a, b)", R"(expression @1
  data: operator OP_ASSIGN @1
    left: identifier "x" @1
    right: expression @1
      data: identifier "a" @1
      left: expression @1
        data: identifier "b" @1
)"},
    };
    ExpectCases(cases);
}

}  // namespace
