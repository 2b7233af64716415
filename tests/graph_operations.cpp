// Syntax graph: binary and unary operation nodes, and the folding of unary
// minus into numeric constants (and nothing else).
#include <gtest/gtest.h>

#include <climits>

#include "lyngraph.h"

namespace {

// Operator codes as passed to the Build functions. Of the unary ones tried here, only kMinus
// folds; the others must leave a constant untouched.
constexpr int kMinus = 371, kNot = 347, kPlus = 43, kUnaryPlus = 370, kHash = 384;

// Fills in the two position members that nodes keep and zeroes the rest.
LData Pos(int line, int streamLine) { return LData{0, 0, line, streamLine, 0}; }

// Gives each test a fresh graph that is also the current one, and frees it with its nodes
// afterwards.
class GraphOperations : public ::testing::Test {
protected:
    void SetUp() override { g = Sgraph(16); }
    void TearDown() override { SgraphDelete(g); }
    SNODE &Node(uint32_t n) { return SgraphNode(g, n); }
    _sgraph *g = nullptr;
};

TEST_F(GraphOperations, BinaryOperationTakesOperandsAndTheLeftPosition)
{
    // The operands get different positions so that the checks can tell whose position the
    // operation took.
    uint32_t a = SnodeInteger(g, 1, Pos(3, 30));
    uint32_t b = SnodeInteger(g, 2, Pos(4, 40));
    uint32_t sum = BuildBinaryOperation(g, kPlus, a, b);
    EXPECT_EQ(Node(sum).kind, NK_BINARY_OP);
    EXPECT_EQ(Node(sum).dataClass, SDATA_OPERATOR);
    EXPECT_EQ(Node(sum).data, static_cast<uintptr_t>(kPlus));
    EXPECT_EQ(Node(sum).left, a);
    EXPECT_EQ(Node(sum).right, b);
    EXPECT_EQ(Node(sum).line, 3);
    EXPECT_EQ(Node(sum).streamLine, 30);

    uint32_t half = BuildBinaryOperation(g, kPlus, 0, b);
    EXPECT_EQ(Node(half).line, 4);
    EXPECT_EQ(Node(half).left, 0u);
    // Indices that no node has are stored as 0 instead of being kept as dangling links, and with
    // no operand left to ask, the line is 0 too.
    uint32_t unknown = BuildBinaryOperation(g, kPlus, 1000, 2000);
    EXPECT_EQ(Node(unknown).left | Node(unknown).right, 0u);
    EXPECT_EQ(Node(unknown).line, 0);
}

TEST_F(GraphOperations, UnaryOperationTakesTheOperandAndItsPosition)
{
    uint32_t x = SnodeIdentifier(g, nullptr, Pos(8, 80));
    uint32_t neg = BuildUnaryOperation(g, kNot, x);
    EXPECT_NE(neg, x);
    EXPECT_EQ(Node(neg).kind, NK_UNARY_OP);
    EXPECT_EQ(Node(neg).data, static_cast<uintptr_t>(kNot));
    EXPECT_EQ(Node(neg).left, x);
    EXPECT_EQ(Node(neg).right, 0u);
    EXPECT_EQ(Node(neg).line, 8);
    EXPECT_EQ(Node(neg).streamLine, 80);
}

// folds says whether the operand itself comes back changed, or a new unary node around it.
struct IntegerFold {
    int op, value;
    bool folds;
};

TEST_F(GraphOperations, UnaryMinusFoldsIntoIntegerConstants)
{
    // INT_MIN is the one minus case that must not fold: its negation, 2147483648, does not fit in
    // an int. INT_MAX folds to -2147483647.
    const IntegerFold cases[] = {
        {kMinus, 5, true},       {kMinus, -7, true},         {kMinus, 0, true},
        {kMinus, INT_MAX, true}, {kMinus, INT_MIN, false},   {kNot, 5, false},
        {kUnaryPlus, 5, false},  {kHash, 5, false},
    };
    for (const IntegerFold &c : cases) {
        uint32_t k = SnodeInteger(g, c.value, Pos(2, 2));
        // Set by hand so that the check after folding has a nonzero value to lose.
        Node(k).flags = 0x10000;
        uint32_t result = BuildUnaryOperation(g, c.op, k);
        if (c.folds) {
            // Folding works in place: the operand's own index is returned and its data is negated,
            // so 5 becomes -5 and no operation node is needed.
            EXPECT_EQ(result, k) << c.value;
            EXPECT_EQ(static_cast<intptr_t>(Node(k).data), -static_cast<intptr_t>(c.value));
            EXPECT_EQ(Node(k).kind, NK_INTEGER);
            EXPECT_EQ(Node(k).flags, 0x10000u);  // still a literal
        } else {
            EXPECT_NE(result, k) << c.op << " " << c.value;
            EXPECT_EQ(Node(result).kind, NK_UNARY_OP);
            EXPECT_EQ(Node(result).left, k);
            EXPECT_EQ(static_cast<intptr_t>(Node(k).data), c.value);
        }
    }
}

TEST_F(GraphOperations, UnaryMinusFoldsIntoANewRealRecord)
{
    REAL64 scanned{1.25, 5, 2};
    uint32_t r = SnodeReal(g, &scanned, Pos(1, 1));
    // The node keeps its index but its data moves to a new record with the sign changed, which is
    // why folded is read only after this call.
    EXPECT_EQ(BuildUnaryOperation(g, kMinus, r), r);
    auto *folded = reinterpret_cast<REAL64 *>(Node(r).data);
    ASSERT_NE(folded, nullptr);
    EXPECT_NE(folded, &scanned);
    EXPECT_EQ(folded->value, -1.25);
    EXPECT_EQ(folded->width, 5);
    EXPECT_EQ(folded->decimals, 2);
    EXPECT_EQ(scanned.value, 1.25);  // the scanner's record is left alone

    EXPECT_EQ(BuildUnaryOperation(g, kMinus, r), r);  // twice: back to positive
    EXPECT_EQ(reinterpret_cast<REAL64 *>(Node(r).data)->value, 1.25);
}

TEST_F(GraphOperations, NothingElseFolds)
{
    REAL64 real{2.0, 3, 1};
    uint32_t i = SnodeInteger(g, 3, Pos(1, 1));
    // Each operand is something a careless fold might take for a number, or a real whose record
    // pointer is null and so has no value to negate.
    const uint32_t operands[] = {
        SnodeExpression(g, i, Pos(1, 1)),  // a wrapped constant
        SnodeReal(g, nullptr, Pos(1, 1)),  // a real without its record
        SnodeBoolean(g, 1, Pos(1, 1)),
        SnodeString(g, nullptr, Pos(1, 1)),
        BuildBinaryOperation(g, kPlus, i, SnodeReal(g, &real, Pos(1, 1))),
    };
    for (uint32_t x : operands) {
        uint32_t result = BuildUnaryOperation(g, kMinus, x);
        EXPECT_EQ(Node(result).kind, NK_UNARY_OP) << x;
        EXPECT_EQ(Node(result).left, x);
    }
    // The constant sits inside both the expression and the binary operation, so a fold that looked
    // through either would have made it -3.
    EXPECT_EQ(Node(i).data, 3u);
    // A missing operand still gives an operation node.
    EXPECT_EQ(Node(BuildUnaryOperation(g, kMinus, 0)).kind, NK_UNARY_OP);
}

}  // namespace
