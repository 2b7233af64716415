// Syntax graph: graph lifetime, the node store, the kind table and the
// constructors with the data class each gives.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "lyngraph.h"

namespace {

// Sets just the two members that the node constructors copy into line and streamLine; the others
// stay zero.
LData Pos(int line, int streamLine) { return LData{0, 0, line, streamLine, 0}; }

// SetUp leaves g as the current graph, since Sgraph makes each new graph current. TearDown deletes
// whatever g points to at the end, so a test that deletes g itself must first store another live
// graph there.
class GraphNodes : public ::testing::Test {
protected:
    void SetUp() override { g = Sgraph(16); }
    void TearDown() override { SgraphDelete(g); }
    SNODE &Node(uint32_t n) { return SgraphNode(g, n); }
    _sgraph *g = nullptr;
};

TEST_F(GraphNodes, NewGraphIsEmptyCurrentAndCarriesAPragmaVector)
{
    // Index 0 is reserved to mean "no node", so an empty graph already counts 1, and the root 0
    // says that there is none.
    EXPECT_EQ(g->count, 1u);
    EXPECT_GE(g->capacity, g->count);
    EXPECT_EQ(g->root, 0u);
    EXPECT_NE(g->serial, 0u);
    ASSERT_NE(g->pragmas, nullptr);
    EXPECT_EQ(g->pragmas->size, 0u);
    EXPECT_EQ(SgraphCurrent(), g);
}

TEST_F(GraphNodes, SerialsDifferAndDeletingTheCurrentGraphClearsCurrent)
{
    _sgraph *other = Sgraph(0);
    // A serial of 0 is never given out here, so zero stays distinct from the serial of either live
    // graph.
    EXPECT_NE(other->serial, 0u);
    EXPECT_NE(other->serial, g->serial);
    EXPECT_EQ(SgraphCurrent(), other);
    SgraphDelete(other);
    // Deleting the current graph does not bring back the one that was current before it, although
    // g is still alive.
    EXPECT_EQ(SgraphCurrent(), nullptr);

    _sgraph *third = Sgraph(0);
    SgraphDelete(g);  // not current: current stays
    EXPECT_EQ(SgraphCurrent(), third);
    // g now points to freed memory. Handing third over lets TearDown delete a live graph exactly
    // once.
    g = third;
}

TEST_F(GraphNodes, GrowingKeepsIndicesAndTexts)
{
    static char name[] = "keep";
    uint32_t first = SnodeIdentifier(g, name, Pos(1, 1));
    uint32_t last = first;
    // Far more nodes than the 16 asked for in SetUp, so the store has to grow many nodes past its
    // first request while indices stay consecutive.
    for (int i = 0; i < 100000; ++i) {
        uint32_t n = SnodeInteger(g, i, Pos(i, i));
        EXPECT_EQ(n, last + 1);
        last = n;
    }
    EXPECT_EQ(first, 1u);
    // The identifier takes index 1 and the 100000 integers take 2 to 100001, so count is 100002
    // with the reserved index 0.
    EXPECT_EQ(g->count, last + 1u);
    EXPECT_GE(g->capacity, g->count);
    // Compares addresses, not characters: the node holds the caller's pointer, which is why the
    // buffer is static.
    EXPECT_EQ(reinterpret_cast<char *>(Node(first).data), name);
    EXPECT_EQ(static_cast<intptr_t>(Node(last).data), 99999);
}

// The node array grows where it lies: nothing is copied, so a reference to
// a node stays good however many nodes follow it.
TEST_F(GraphNodes, GrowingNeverMovesTheNodes)
{
    uint32_t first = SnodeInteger(g, 7, Pos(1, 1));
    SNODE *array = g->nodes;
    SNODE &kept = Node(first);
    // The array address and the reference are taken before this loop and compared after it, so
    // growth by reallocation and copying would show up as a changed address.
    for (int i = 0; i < 1000000; ++i)
        ASSERT_NE(Snode(g, NK_MARKER, Pos(i, i)), 0u);
    EXPECT_EQ(g->nodes, array);
    EXPECT_EQ(&Node(first), &kept);
    EXPECT_EQ(kept.data, 7u);
}

TEST(GraphKindTable, NamesAreLowerCaseUniqueAndCoverEveryKindInUse)
{
    std::set<std::string> seen;
    for (unsigned kind = 0; kind < 256; ++kind) {
        const char *name = SgraphKindInfo(kind).name;
        // A null name marks a number that no kind uses; such gaps are skipped here and pinned down
        // by the exact set below.
        if (!name)
            continue;
        for (const char *p = name; *p; ++p)
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(*p)) || *p == '_') << name;
        EXPECT_TRUE(seen.insert(name).second) << name;
    }
    // Checked in both directions: a kind that loses its name fails, and so does one of these
    // numbers when it gains a name. Giving a new kind one of them means taking it out of this set.
    const std::set<unsigned> unused{11, 15, 19, 20, 31};
    for (unsigned kind = 0; kind <= NK_HASH_OPERAND; ++kind)
        EXPECT_EQ(SgraphKindInfo(kind).name == nullptr, unused.count(kind) == 1) << kind;
    // A number far outside the table must still yield an entry that can be read, with a null name.
    EXPECT_EQ(SgraphKindInfo(1000).name, nullptr);
    EXPECT_STREQ(SgraphKindInfo(NK_BINARY_OP).name, "binary_op");
}

// make is a plain function pointer with the LData form of a constructor. Constructors that are
// also called with a bare line number are wrapped in captureless lambdas, which fix the form that
// is meant and still convert to the pointer.
struct TextCase {
    const char *what;
    uint32_t (*make)(_sgraph *, char *, LData);
    unsigned kind;
};

// Kinds are written as numbers instead of NK_ names, so renumbering a kind fails here even if
// every use of its name still compiles.
const TextCase kTextCases[] = {
    {"identifier", [](_sgraph *g, char *t, LData p) { return SnodeIdentifier(g, t, p); }, 1},
    {"macro var", SnodeMacroVar, 8},
    {"string", SnodeString, 6},
    {"macro string", SnodeMacroString, 7},
    {"function", SnodeFunction, 33},
    {"static function", SnodeStaticFunction, 34},
    {"method", [](_sgraph *g, char *t, LData p) { return SnodeMethod(g, t, p); }, 35},
    {"static method", SnodeStaticMethod, 36},
    {"static class method", SnodeStaticClassMethod, 37},
    {"class", SnodeClass, 38},
    {"static class", SnodeStaticClass, 39},
    {"class method", SnodeClassMethod, 49},
};

TEST_F(GraphNodes, TextConstructorsKeepThePointerAndThePosition)
{
    static char text[] = "Name";
    // The rows share one buffer, so each node must hold that same address; what tells the rows
    // apart is the kind.
    for (const TextCase &c : kTextCases) {
        uint32_t n = c.make(g, text, Pos(12, 34));
        ASSERT_NE(n, 0u) << c.what;
        const SNODE &node = Node(n);
        EXPECT_EQ(node.kind, c.kind) << c.what;
        EXPECT_EQ(node.dataClass, SDATA_TEXT) << c.what;
        EXPECT_EQ(reinterpret_cast<char *>(node.data), text) << c.what;
        EXPECT_EQ(node.line, 12) << c.what;
        EXPECT_EQ(node.streamLine, 34) << c.what;
        // The OR of the four fields is zero only if each of them is zero: a new node has no links
        // and no flags.
        EXPECT_EQ(node.next | node.left | node.right | node.flags, 0u) << c.what;
    }
}

struct PlainCase {
    const char *what;
    uint32_t (*make)(_sgraph *, LData);
    unsigned kind;
    SDataClass data;
};

// The rows made through Snode show that the data class follows from the kind alone: NK_IF gets
// SDATA_NODE and NK_ANNOUNCE gets SDATA_TEXT although no data is passed.
const PlainCase kPlainCases[] = {
    {"nil", [](_sgraph *g, LData p) { return SnodeNil(g, p); }, 4, SDATA_NONE},
    {"send var", [](_sgraph *g, LData p) { return SnodeSendVar(g, p); }, 61, SDATA_NONE},
    {"send method", SnodeSendMeth, 62, SDATA_NONE},
    {"base class", SnodeBaseClass, 47, SDATA_NONE},
    {"share class", SnodeShareClass, 48, SDATA_NONE},
    {"while", SnodeWhile, 50, SDATA_LOOP},
    {"for", SnodeFor, 51, SDATA_LOOP},
    {"call via Snode", [](_sgraph *g, LData p) { return Snode(g, NK_CALL, p); }, 21, SDATA_NONE},
    {"if via Snode", [](_sgraph *g, LData p) { return Snode(g, NK_IF, p); }, 27, SDATA_NODE},
    {"announce via Snode", [](_sgraph *g, LData p) { return Snode(g, NK_ANNOUNCE, p); }, 64, SDATA_TEXT},
    {"declaration via Snode", [](_sgraph *g, LData p) { return Snode(g, NK_DECLARATION, p); }, 10, SDATA_NUMBER},
};

TEST_F(GraphNodes, PlainConstructorsGiveKindAndDataClass)
{
    for (const PlainCase &c : kPlainCases) {
        uint32_t n = c.make(g, Pos(5, 6));
        EXPECT_EQ(Node(n).kind, c.kind) << c.what;
        EXPECT_EQ(Node(n).dataClass, c.data) << c.what;
        EXPECT_EQ(Node(n).line, 5) << c.what;
        EXPECT_EQ(Node(n).streamLine, 6) << c.what;
    }
}

TEST_F(GraphNodes, LoopRecordsAreZeroedAlignedAndSeparate)
{
    // Both constructors attach a record of their own and keep its address in data, so filling in
    // one loop must not change the other.
    uint32_t w = SnodeWhile(g, Pos(1, 1));
    uint32_t f = SnodeFor(g, Pos(2, 2));
    auto *wl = reinterpret_cast<SLOOP *>(Node(w).data);
    auto *fl = reinterpret_cast<SLOOP *>(Node(f).data);
    ASSERT_NE(wl, nullptr);
    ASSERT_NE(fl, nullptr);
    EXPECT_NE(wl, fl);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(fl) % alignof(SLOOP), 0u);
    EXPECT_EQ(wl->var | wl->init | wl->cond | wl->incr | wl->body, 0u);
    EXPECT_EQ(fl->var | fl->init | fl->cond | fl->incr | fl->body, 0u);
}

TEST_F(GraphNodes, ConstantConstructorsStoreTheirValues)
{
    // The node stores the address of this record, not a copy, so the record has to outlive every
    // read of the node's data.
    REAL64 real{2.5, 4, 1};
    uint32_t negative = SnodeInteger(g, -5, Pos(1, 1));
    uint32_t truth = SnodeBoolean(g, 1, Pos(1, 1));
    uint32_t r = SnodeReal(g, &real, Pos(1, 1));
    uint32_t e = SnodeExpression(g, negative, Pos(1, 1));
    uint32_t op = SnodeOperator(g, 357, Pos(1, 1));

    EXPECT_EQ(Node(negative).kind, NK_INTEGER);
    // The value is sign-extended to pointer width: with 64 bits, -5 is stored as
    // 0xFFFFFFFFFFFFFFFB. Reading it back therefore goes through intptr_t.
    EXPECT_EQ(Node(negative).data, static_cast<uintptr_t>(intptr_t{-5}));
    EXPECT_EQ(Node(negative).dataClass, SDATA_NUMBER);
    EXPECT_EQ(Node(truth).kind, NK_LOGICAL);
    EXPECT_EQ(Node(truth).data, 1u);
    EXPECT_EQ(Node(r).kind, NK_REAL);
    EXPECT_EQ(reinterpret_cast<REAL64 *>(Node(r).data), &real);
    EXPECT_EQ(Node(r).dataClass, SDATA_REAL);
    EXPECT_EQ(Node(e).kind, NK_EXPRESSION);
    // An expression keeps the index of its inner node in data, not in left, and SDATA_NODE tells
    // readers to treat the number as an index.
    EXPECT_EQ(Node(e).data, negative);
    EXPECT_EQ(Node(e).dataClass, SDATA_NODE);
    EXPECT_EQ(Node(op).kind, NK_OPERATOR);
    EXPECT_EQ(Node(op).data, 357u);
    EXPECT_EQ(Node(op).dataClass, SDATA_OPERATOR);
}

TEST_F(GraphNodes, LineFormsSetTheLineAndLeaveTheStreamLineZero)
{
    static char text[] = "t";
    // The checks after the loop pick entries by position (0, 2 and 6), so keep the order when
    // adding forms.
    const uint32_t made[] = {
        Snode(g, NK_RETURN, 7),        SnodeIdentifier(g, text, 7), SnodeMethod(g, text, 7),
        SnodeNil(g, 7),                SnodeExpression(g, 0, 7),    SnodeOperator(g, 357, 7),
        SnodeSendVar(g, 7),
    };
    for (uint32_t n : made) {
        EXPECT_EQ(Node(n).line, 7) << n;
        EXPECT_EQ(Node(n).streamLine, 0) << n;
    }
    EXPECT_EQ(Node(made[0]).kind, NK_RETURN);
    EXPECT_EQ(Node(made[2]).kind, NK_METHOD);
    EXPECT_EQ(Node(made[6]).kind, NK_SEND_VAR);
}

TEST_F(GraphNodes, SnodeKeepsTheLowByteOfAnyKind)
{
    // 0x1FF is cut to 0xFF, a number without special data, hence SDATA_NONE.
    uint32_t n = Snode(g, 0x1FF, Pos(1, 1));
    EXPECT_EQ(Node(n).kind, 0xFF);
    EXPECT_EQ(Node(n).dataClass, SDATA_NONE);
}

}  // namespace
