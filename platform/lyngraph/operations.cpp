// Operator nodes, and the one fold the graph makes: unary minus of a numeric
// constant becomes the negative constant (the FOR step rules of the front
// end look for a negative constant, not for a negation).
#include <cstdint>

#include "graph_store.h"

using lyngraph::Valid;

namespace {

constexpr int kUnaryMinus = 371;

uint32_t Operand(_sgraph *g, uintptr_t n) { return Valid(g, n) ? static_cast<uint32_t>(n) : 0; }

uint32_t MakeOperation(_sgraph *g, unsigned kind, int op, uint32_t position, uint32_t left, uint32_t right)
{
    int32_t line = position ? g->nodes[position].line : 0;
    int32_t streamLine = position ? g->nodes[position].streamLine : 0;
    uint32_t n = lyngraph::NewNode(g, kind, line, streamLine, static_cast<uintptr_t>(static_cast<intptr_t>(op)));
    if (!n)
        return 0;
    SNODE &node = g->nodes[n];
    node.left = left;
    node.right = right;
    return n;
}

bool FoldIntegerMinus(SNODE &node)
{
    auto value = static_cast<intptr_t>(node.data);
    // -INT32_MIN has no 32-bit value; anything wider was not made by SnodeInteger.
    if (value < -INT32_MAX || value > INT32_MAX)
        return false;
    node.data = static_cast<uintptr_t>(-value);
    return true;
}

bool FoldRealMinus(lyngraph::Arena &arena, SNODE &node)
{
    const auto *real = reinterpret_cast<const REAL64 *>(node.data);
    if (!real)
        return false;
    // A new record: the scanner's one may be shared or reused.
    REAL64 negated{-real->value, real->width, real->decimals};
    void *copy = arena.Allocate(sizeof(REAL64));
    if (!copy)
        return false;
    *static_cast<REAL64 *>(copy) = negated;
    node.data = reinterpret_cast<uintptr_t>(copy);
    return true;
}

bool FoldMinus(_sgraph *g, uint32_t operand)
{
    if (!operand)
        return false;
    SNODE &node = g->nodes[operand];
    if (node.kind == NK_INTEGER)
        return FoldIntegerMinus(node);
    if (node.kind == NK_REAL)
        return FoldRealMinus(g->store->arena, node);
    return false;
}

}  // namespace

uint32_t BuildBinaryOperation(_sgraph *g, int op, uintptr_t left, uintptr_t right)
{
    uint32_t l = Operand(g, left), r = Operand(g, right);
    return MakeOperation(g, NK_BINARY_OP, op, l ? l : r, l, r);
}

uint32_t BuildUnaryOperation(_sgraph *g, int op, uintptr_t operand)
{
    uint32_t x = Operand(g, operand);
    if (op == kUnaryMinus && FoldMinus(g, x))
        return x;
    return MakeOperation(g, NK_UNARY_OP, op, x, x, 0);
}
