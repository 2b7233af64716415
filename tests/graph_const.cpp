// Syntax graph: SnodeConst and which CONST items count as invalid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lyngraph.h"

namespace {

// Builds lists of CONST items, hands each list to SnodeConst and checks how many items it counts
// as invalid. ConstList makes the nodes and links them; a table of build functions supplies the
// ordinary cases, and separate tests cover a missing list, a cyclic one and a very deep value. The
// cases accept an item when its name is new to the list and its value is a literal or an operation
// on literals and earlier names. Invalid items are counted but not removed, so the CONST node
// keeps the list it was given.
LData Pos(int line) { return LData{0, 0, line, line, 0}; }

// Builds CONST item lists the way the class actions do: identifier items
// linked through `left`, each value on `right`.
class ConstList {
public:
    explicit ConstList(_sgraph *g) : g_(g) {}

    // An item without a value carries the integer 0.
    ConstList &Item(const char *name) { return Add(name, SnodeInteger(g_, 0, Pos(1)), 0x10000); }
    // A value of 0 leaves the right link empty. That differs from calling Item with a name alone:
    // the case with no value at all counts as invalid.
    ConstList &Item(const char *name, uint32_t value) { return Add(name, value, 0x20000); }
    // Links a node as it stands, so that a list can also hold something other than an identifier.
    ConstList &Raw(uint32_t node)
    {
        Link(node);
        return *this;
    }
    uint32_t First() const { return first_; }

    uint32_t Int(int v) { return SnodeInteger(g_, v, Pos(1)); }
    uint32_t Name(const char *name) { return SnodeIdentifier(g_, Text(name), Pos(1)); }
    uint32_t Op(uint32_t a, uint32_t b) { return BuildBinaryOperation(g_, 43, a, b); }
    uint32_t Neg(uint32_t a) { return BuildUnaryOperation(g_, 371, a); }

private:
    char *Text(const char *s) { return MPAlloc(s, std::char_traits<char>::length(s) + 1); }
    ConstList &Add(const char *name, uint32_t value, uintptr_t info)
    {
        uint32_t item = SnodeIdentifier(g_, Text(name), Pos(1));
        SnodeSetRight(g_, item, value);
        SgraphNode(g_, item).memberInfo = info;
        Link(item);
        return *this;
    }
    void Link(uint32_t node)
    {
        if (first_)
            SnodeAppendLeft(g_, first_, node);
        else
            first_ = node;
    }
    _sgraph *g_;
    uint32_t first_ = 0;
};

class GraphConst : public ::testing::Test {
protected:
    void SetUp() override { g = Sgraph(16); }
    void TearDown() override { SgraphDelete(g); }
    _sgraph *g = nullptr;
};

struct ConstCase {
    const char *what;
    uint32_t (*build)(ConstList &);
    int bad;
};

// Names match without regard to case: A finds an earlier a, and also repeats it. In the last case
// z is unknown, the second a is a repeat and the integer is no identifier, while ok passes, which
// gives 3.
const ConstCase kCases[] = {
    {"a, b := 5, c", [](ConstList &l) { return l.Item("a").Item("b", l.Int(5)).Item("c").First(); }, 0},
    {"every literal kind",
     [](ConstList &l) {
         // The lambda must capture nothing to convert to the build pointer, so it asks for the
         // current graph instead of using the fixture's.
         _sgraph *g = SgraphCurrent();
         static REAL64 r{1.5, 3, 1};
         static char s[] = "s";
         return l.Item("i", l.Int(1))
             .Item("l", SnodeBoolean(g, 1, Pos(1)))
             .Item("n", SnodeNil(g, Pos(1)))
             .Item("r", SnodeReal(g, &r, Pos(1)))
             .Item("s", SnodeString(g, s, Pos(1)))
             .First();
     },
     0},
    {"b := A + 2 after a",
     [](ConstList &l) { return l.Item("a", l.Int(1)).Item("b", l.Op(l.Name("A"), l.Int(2))).First(); }, 0},
    {"c := -(a + b)",
     [](ConstList &l) { return l.Item("a").Item("b").Item("c", l.Neg(l.Op(l.Name("a"), l.Name("b")))).First(); }, 0},
    {"a := b before b", [](ConstList &l) { return l.Item("a", l.Name("b")).Item("b", l.Int(1)).First(); }, 1},
    {"a := a", [](ConstList &l) { return l.Item("a", l.Name("a")).First(); }, 1},
    {"unknown name", [](ConstList &l) { return l.Item("a", l.Op(l.Int(1), l.Name("x"))).First(); }, 1},
    {"a twice, other case", [](ConstList &l) { return l.Item("a").Item("b").Item("A").First(); }, 1},
    {"a call as value",
     [](ConstList &l) { return l.Item("a", Snode(SgraphCurrent(), NK_CALL, Pos(1))).Item("b").First(); }, 1},
    {"no value", [](ConstList &l) { return l.Item("a", 0).Item("b", l.Int(1)).First(); }, 1},
    {"operation missing an operand", [](ConstList &l) { return l.Item("a", l.Op(l.Int(1), 0)).First(); }, 1},
    {"operand used twice",
     [](ConstList &l) {
         // Both operands are the same node, not two equal ones; that sharing alone makes the item
         // invalid.
         uint32_t one = l.Int(1);
         return l.Item("a", l.Op(one, one)).First();
     },
     1},
    {"an integer as item", [](ConstList &l) { return l.Item("a").Raw(l.Int(7)).Item("b").First(); }, 1},
    {"three invalid",
     [](ConstList &l) { return l.Item("a", l.Name("z")).Item("a").Raw(l.Int(1)).Item("ok").First(); }, 3},
};

TEST_F(GraphConst, CountsInvalidItems)
{
    for (const ConstCase &c : kCases) {
        ConstList list(g);
        uint32_t items = c.build(list);
        // Starts at -1 so that an expected 0 shows the counter was really written.
        int bad = -1;
        uint32_t n = SnodeConst(g, items, Pos(9), &bad);
        EXPECT_EQ(bad, c.bad) << c.what;
        EXPECT_EQ(SgraphNode(g, n).kind, NK_CONST) << c.what;
        EXPECT_EQ(SgraphNode(g, n).left, items) << c.what;
        EXPECT_EQ(SgraphNode(g, n).line, 9) << c.what;
    }
}

TEST_F(GraphConst, NoItemsAndANullCounter)
{
    int bad = -1;
    uint32_t n = SnodeConst(g, 0, Pos(2), &bad);
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(SgraphNode(g, n).left, 0u);
    // Node 1000 does not exist in this small graph, and there is no counter to write to; a node
    // must still come back.
    EXPECT_NE(SnodeConst(g, 1000, Pos(2), nullptr), 0u);
}

TEST_F(GraphConst, ACyclicItemListEnds)
{
    ConstList list(g);
    uint32_t first = list.Item("a").Item("b").First();
    uint32_t second = SgraphNode(g, first).left;
    SgraphNode(g, second).left = first;  // b -> a, written by hand
    // The check has to stop on returning to a. Taking a for a second item of that name would give
    // 1 instead of 0.
    int bad = -1;
    SnodeConst(g, first, Pos(1), &bad);
    EXPECT_EQ(bad, 0);
}

// Each round puts the old value under the left operand of a new operation, so the tree ends up
// 200000 levels deep. A check that called itself for each level would need as many stack frames.
TEST_F(GraphConst, ALongValueIsCheckedWithoutRecursion)
{
    ConstList list(g);
    uint32_t value = list.Int(0);
    for (int i = 0; i < 200000; ++i)
        value = list.Op(value, list.Int(i));
    int bad = -1;
    SnodeConst(g, list.Item("sum", value).First(), Pos(1), &bad);
    EXPECT_EQ(bad, 0);
}

}  // namespace
