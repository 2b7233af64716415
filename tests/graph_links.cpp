// Syntax graph: link setters, and appending to next and left chains: order,
// cache invalidation after a chain was cut or re-pointed, cycle refusal, and
// the constant cost per append (counted in links followed, not in time).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lyngraph.h"

namespace {

// Builds small chains of marker nodes, changes them through the link calls and compares the result
// with the expected order or with a snapshot taken before. A chain runs through either the next or
// the left link, and an append may start from any node on it. The later tests measure cost by
// reading SgraphChainSteps before and after, since it is a running total for the graph. They
// depend on the tail being remembered for the head of a chain, and on that memory being dropped
// once a link inside a chain is replaced.
LData Pos(int line) { return LData{0, 0, line, line, 0}; }

class GraphLinks : public ::testing::Test {
protected:
    void SetUp() override { g = Sgraph(16); }
    void TearDown() override { SgraphDelete(g); }

    std::vector<uint32_t> Make(int n)
    {
        std::vector<uint32_t> nodes;
        for (int i = 0; i < n; ++i)
            nodes.push_back(Snode(g, NK_MARKER, Pos(i + 1)));
        return nodes;
    }
    std::vector<SNODE> Snapshot() const { return std::vector<SNODE>(g->nodes, g->nodes + g->count); }
    // The node count is compared too, so a refused call that added a node would fail here as well
    // as one that changed a link.
    bool Same(const std::vector<SNODE> &before) const
    {
        return before.size() == g->count &&
               std::memcmp(before.data(), g->nodes, before.size() * sizeof(SNODE)) == 0;
    }
    // Collects the nodes along the given link, head first. The size limit ends the loop on a
    // cyclic chain: it then returns one entry more than the graph has nodes, which no correct
    // chain can match.
    std::vector<uint32_t> Chain(uint32_t from, uint32_t SNODE::*link) const
    {
        std::vector<uint32_t> out;
        for (uint32_t at = from; at && out.size() <= g->count; at = g->nodes[at].*link)
            out.push_back(at);
        return out;
    }
    _sgraph *g = nullptr;
};

TEST_F(GraphLinks, SettersIgnoreUnknownNodesAndUnknownTargets)
{
    auto n = Make(2);
    // Well past the two nodes made here, so it names no node.
    const uintptr_t far = 1000;
    auto before = Snapshot();
    struct Call {
        const char *what;
        void (*set)(_sgraph *, uintptr_t, uintptr_t);
    };
    const Call calls[] = {
        {"left", SnodeSetLeft},
        {"right", SnodeSetRight},
        {"next", SnodeSetNext},
        {"left+right", [](_sgraph *g, uintptr_t a, uintptr_t b) { SnodeSetLeftRight(g, a, b, b); }},
    };
    for (const Call &c : calls) {
        c.set(g, 0, n[1]);
        c.set(g, far, n[1]);
        c.set(g, n[0], far);
        c.set(g, n[0], UINTPTR_MAX);
        c.set(nullptr, n[0], n[1]);
        EXPECT_TRUE(Same(before)) << c.what;
    }
}

TEST_F(GraphLinks, SettersSetAndClearLinks)
{
    auto n = Make(3);
    SnodeSetLeftRight(g, n[0], n[1], n[2]);
    SnodeSetNext(g, n[1], n[2]);
    EXPECT_EQ(g->nodes[n[0]].left, n[1]);
    EXPECT_EQ(g->nodes[n[0]].right, n[2]);
    EXPECT_EQ(g->nodes[n[1]].next, n[2]);
    SnodeSetLeftRight(g, n[0], 0, 1000);  // the unknown right stays as it was
    EXPECT_EQ(g->nodes[n[0]].left, 0u);
    EXPECT_EQ(g->nodes[n[0]].right, n[2]);
    SnodeSetRight(g, n[0], 0);
    SnodeSetNext(g, n[1], 0);
    EXPECT_EQ(g->nodes[n[0]].right, 0u);
    EXPECT_EQ(g->nodes[n[1]].next, 0u);
}

TEST_F(GraphLinks, AppendKeepsOrderAndTakesWholeChains)
{
    auto n = Make(6);
    SnodeAppendNext(g, n[0], n[1]);
    SnodeSetNext(g, n[2], n[3]);  // a chain of its own, 2 -> 3
    // Node 2 brings node 3 along, so the end moves to 3. If 2 were remembered as the end,
    // appending 4 would overwrite the link from 2 to 3.
    SnodeAppendNext(g, n[0], n[2]);
    SnodeAppendNext(g, n[0], n[4]);
    SnodeAppendNext(g, n[1], n[5]);  // from the middle: still the end
    EXPECT_EQ(Chain(n[0], &SNODE::next), (std::vector<uint32_t>{n[0], n[1], n[2], n[3], n[4], n[5]}));

    auto m = Make(4);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(SnodeAppendLeft(g, m[0], m[i]), 1);
    EXPECT_EQ(Chain(m[0], &SNODE::left), m);
    // The left chain was built without touching the next links.
    EXPECT_EQ(g->nodes[m[0]].next, 0u);
}

// After a link call replaced a link inside a chain, an append still goes to
// the chain's true end, not to a remembered one.
TEST_F(GraphLinks, AppendFindsTheTrueEndAfterAChainChanged)
{
    struct Case {
        const char *what;
        void (*change)(_sgraph *, const std::vector<uint32_t> &);
        std::vector<int> expected;  // positions of the nodes, head first
    };
    // Each case starts from 0 -> 1 -> 2 with 2 as the last known end. After the cut, the chain is
    // 0 -> 1 and node 5 belongs behind 1; hung behind 2 it would be lost. In the third case no
    // link is replaced, because 2 had no next, yet the end has moved to 4.
    const Case cases[] = {
        {"cut in the middle", [](_sgraph *g, const std::vector<uint32_t> &n) { SnodeSetNext(g, n[1], 0); },
         {0, 1, 5}},
        {"re-pointed to another chain",
         [](_sgraph *g, const std::vector<uint32_t> &n) {
             SnodeSetNext(g, n[3], n[4]);
             SnodeSetNext(g, n[0], n[3]);
         },
         {0, 3, 4, 5}},
        {"extended past the end", [](_sgraph *g, const std::vector<uint32_t> &n) { SnodeSetNext(g, n[2], n[4]); },
         {0, 1, 2, 4, 5}},
    };
    for (const Case &c : cases) {
        // Fresh nodes for each case keep the links of the previous one out of it.
        auto n = Make(6);
        SnodeAppendNext(g, n[0], n[1]);
        SnodeAppendNext(g, n[0], n[2]);
        c.change(g, n);
        SnodeAppendNext(g, n[0], n[5]);
        std::vector<uint32_t> expected;
        for (int i : c.expected)
            expected.push_back(n[i]);
        EXPECT_EQ(Chain(n[0], &SNODE::next), expected) << c.what;
    }
}

TEST_F(GraphLinks, AppendLeftFindsTheTrueEndAfterSetLeftRight)
{
    auto n = Make(5);
    SnodeAppendLeft(g, n[0], n[1]);
    SnodeAppendLeft(g, n[0], n[2]);
    // Setting both links must count as changing the left chain. Node 2 has dropped out of it, so
    // an append behind 2 would not be reachable from 0.
    SnodeSetLeftRight(g, n[1], n[3], 0);  // 0 -> 1 -> 3
    EXPECT_EQ(SnodeAppendLeft(g, n[0], n[4]), 1);
    EXPECT_EQ(Chain(n[0], &SNODE::left), (std::vector<uint32_t>{n[0], n[1], n[3], n[4]}));
}

TEST_F(GraphLinks, AppendRefusesWhatWouldCloseACycle)
{
    auto n = Make(5);
    SnodeAppendLeft(g, n[0], n[1]);
    SnodeAppendLeft(g, n[0], n[2]);  // 0 -> 1 -> 2
    SnodeSetLeft(g, n[3], n[4]);
    // The plain setter does not look for cycles, which is what makes this pair possible.
    SnodeSetLeft(g, n[4], n[3]);     // 3 -> 4 -> 3, made by hand
    struct Case {
        const char *what;
        uintptr_t list, item;
    };
    // Each accepted call would leave a chain without an end. Appending 0 to 2, for example, would
    // give 2 -> 0 -> 1 -> 2, although 0 is not reachable from 2 beforehand.
    const Case cases[] = {
        {"no list", 0, n[4]},        {"no item", n[0], 0},        {"unknown item", n[0], 1000},
        {"unknown list", 1000, n[4]}, {"item is the list", n[0], n[0]}, {"item is the tail", n[0], n[2]},
        {"item in the middle", n[0], n[1]}, {"list on the item's chain", n[2], n[0]},
        {"cyclic list", n[3], n[0]},  {"cyclic item", n[0], n[3]},
    };
    // One snapshot serves all cases, since none of them may change anything.
    auto before = Snapshot();
    for (const Case &c : cases) {
        EXPECT_EQ(SnodeAppendLeft(g, c.list, c.item), 0) << c.what;
        EXPECT_TRUE(Same(before)) << c.what;
    }
    EXPECT_EQ(SnodeAppendLeft(nullptr, n[0], n[4]), 0);
}

TEST_F(GraphLinks, AppendNextRefusesCyclesOnTheNextChain)
{
    auto n = Make(5);
    SnodeAppendNext(g, n[0], n[1]);
    SnodeAppendNext(g, n[1], n[2]);
    SnodeSetNext(g, n[3], n[4]);
    SnodeSetNext(g, n[4], n[3]);
    auto before = Snapshot();
    // The same kinds of refusal on the next chain, judged only by the nodes staying unchanged. The
    // list here is 0 -> 1 -> 2, and 3 and 4 point at each other.
    const uintptr_t refused[][2] = {{n[2], n[0]}, {n[0], n[2]}, {n[1], n[1]}, {n[0], n[3]}, {n[3], n[0]},
                                    {0, n[0]},    {n[0], 0},    {n[0], 1000}};
    for (const auto &call : refused)
        SnodeAppendNext(g, call[0], call[1]);
    EXPECT_TRUE(Same(before));
}

// The cost of an append is counted in links followed by the tail search.
TEST_F(GraphLinks, AppendingToTheHeadFollowsNoLinks)
{
    const int kItems = 200000;
    auto next = Make(kItems);
    auto left = Make(kItems);
    uintptr_t start = SgraphChainSteps(g);
    // Both chains grow in turn, so the end of one must not displace the end of the other. Walking
    // from the head each time would follow i - 1 links for item i, about 20 billion per chain.
    for (int i = 1; i < kItems; ++i) {
        SnodeAppendNext(g, next[0], next[i]);
        SnodeAppendLeft(g, left[0], left[i]);
    }
    EXPECT_EQ(SgraphChainSteps(g) - start, 0u);
    EXPECT_EQ(Chain(next[0], &SNODE::next).size(), static_cast<size_t>(kItems));
    EXPECT_EQ(Chain(left[0], &SNODE::left).size(), static_cast<size_t>(kItems));
}

TEST_F(GraphLinks, AStaleCacheCostsOneWalkThenAppendingIsFreeAgain)
{
    const int kItems = 1000;
    auto n = Make(kItems + 2);
    for (int i = 1; i < kItems; ++i)
        SnodeAppendNext(g, n[0], n[i]);
    SnodeSetNext(g, n[0], n[1]);  // same link: nothing replaced
    SnodeSetRight(g, n[5], n[6]);  // right links are not chains
    uintptr_t start = SgraphChainSteps(g);
    SnodeAppendNext(g, n[0], n[kItems]);
    EXPECT_EQ(SgraphChainSteps(g) - start, 0u);

    SnodeSetLeft(g, n[7], n[8]);
    SnodeSetLeft(g, n[7], 0);  // replaces a link: every cache goes stale
    start = SgraphChainSteps(g);
    SnodeAppendNext(g, n[0], n[kItems + 1]);
    // The chain has 1001 nodes by now, n[0] to n[1000], so the walk from head to end follows 1000
    // links.
    EXPECT_EQ(SgraphChainSteps(g) - start, static_cast<uintptr_t>(kItems));
    start = SgraphChainSteps(g);
    SnodeAppendNext(g, n[0], Snode(g, NK_MARKER, Pos(1)));
    EXPECT_EQ(SgraphChainSteps(g) - start, 0u);
}

// The front end's shapes: routines appended to the first one, statements to
// each routine's first statement, and whole bodies hung behind declarations.
TEST_F(GraphLinks, BuildingManyRoutinesStaysLinear)
{
    const int kRoutines = 50000, kStatements = 4;
    uint32_t first = 0;
    for (int r = 0; r < kRoutines; ++r) {
        uint32_t routine = Snode(g, NK_FUNCTION, Pos(r));
        uint32_t declarations = Snode(g, NK_DECLARATION, Pos(r));
        uint32_t body = Snode(g, NK_MARKER, Pos(r));
        for (int s = 1; s < kStatements; ++s)
            SnodeAppendNext(g, body, Snode(g, NK_MARKER, Pos(r)));
        // The body is already a chain of four, and all of it moves behind the declaration.
        SnodeAppendNext(g, declarations, body);
        // The routine had no left link yet, so this fills an empty link and replaces none.
        SnodeSetLeft(g, routine, declarations);
        if (first)
            SnodeAppendNext(g, first, routine);
        else
            first = routine;
    }
    // Allows one followed link per routine. Searching the routine chain from its head each time
    // would take about 1.25 billion.
    EXPECT_LE(SgraphChainSteps(g), static_cast<uintptr_t>(kRoutines));
    EXPECT_EQ(Chain(first, &SNODE::next).size(), static_cast<size_t>(kRoutines));
}

}  // namespace
