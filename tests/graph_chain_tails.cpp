// Syntax graph: the tails of chains being built. Appending stays free of
// walks while a chain is being built, whatever else is built meanwhile; a
// chain that is finished keeps no tail entry, and one whose entry went costs
// a single walk when it is appended to again.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "lyngraph.h"

namespace {

LData Pos(int line) { return LData{0, 0, line, line, 0}; }

class GraphChainTails : public ::testing::Test {
protected:
    void SetUp() override { g = Sgraph(16); }
    void TearDown() override { SgraphDelete(g); }
    uint32_t Marker(int line = 1) { return Snode(g, NK_MARKER, Pos(line)); }
    size_t Length(uint32_t head, uint32_t SNODE::*link) const
    {
        size_t n = 0;
        for (uint32_t at = head; at && n <= g->count; at = g->nodes[at].*link)
            ++n;
        return n;
    }
    _sgraph *g = nullptr;
};

// The front end's shape: each routine's statements are a chain that is hung
// under the routine when it ends; the routines form the one chain left.
TEST_F(GraphChainTails, ChainsHungUnderANodeKeepNoEntry)
{
    const int kRoutines = 20000;
    uint32_t first = 0;
    for (int r = 0; r < kRoutines; ++r) {
        uint32_t routine = Snode(g, NK_FUNCTION, Pos(r));
        uint32_t body = Marker(r), args = Marker(r);
        for (int s = 0; s < 5; ++s) {
            SnodeAppendNext(g, body, Marker(r));
            SnodeAppendLeft(g, args, Marker(r));
        }
        uint32_t call = Snode(g, NK_CALL, Pos(r));
        SnodeSetLeftRight(g, call, args, 0);
        SnodeAppendNext(g, body, call);
        SnodeSetLeft(g, routine, body);
        if (first)
            SnodeAppendNext(g, first, routine);
        else
            first = routine;
        ASSERT_LE(SgraphChainsBeingBuilt(g), 2u) << r;
    }
    EXPECT_EQ(SgraphChainsBeingBuilt(g), 1u);  // the routines
    EXPECT_EQ(SgraphChainSteps(g), 0u);
    EXPECT_EQ(Length(first, &SNODE::next), static_cast<size_t>(kRoutines));
}

// The tail of a next chain: known at once while the chain is being built,
// found by a walk otherwise, and 0 for what has no tail.
TEST_F(GraphChainTails, NextTailIsKnownWhileTheChainIsBuilt)
{
    uint32_t head = Marker(), last = head;
    for (int i = 0; i < 1000; ++i) {
        last = Marker(i);
        SnodeAppendNext(g, head, last);
    }
    uintptr_t start = SgraphChainSteps(g);
    EXPECT_EQ(SnodeNextTail(g, head), last);
    EXPECT_EQ(SgraphChainSteps(g) - start, 0u);
    uint32_t lone = Marker();
    EXPECT_EQ(SnodeNextTail(g, lone), lone);
    uint32_t second = g->nodes[head].next;
    EXPECT_EQ(SnodeNextTail(g, second), last);  // from inside the chain: a walk
    EXPECT_EQ(SnodeNextTail(g, 0), 0u);
    EXPECT_EQ(SnodeNextTail(g, 100000), 0u);
    uint32_t a = Marker(), b = Marker();
    SnodeSetNext(g, a, b);
    SnodeSetNext(g, b, a);
    EXPECT_EQ(SnodeNextTail(g, a), 0u);  // cyclic
}

// A chain whose head goes where no link call sees it (a data word, a loop
// record) is declared done; appending to it later walks it once.
TEST_F(GraphChainTails, ChainsDeclaredDoneKeepNoEntry)
{
    uint32_t body = Marker();
    for (int i = 0; i < 10; ++i) {
        SnodeAppendNext(g, body, Marker(i));
        SnodeAppendLeft(g, body, Marker(i));
    }
    EXPECT_EQ(SgraphChainsBeingBuilt(g), 2u);
    SnodeChainsDone(g, body);
    SnodeChainsDone(g, 0);
    SnodeChainsDone(g, 1000);
    EXPECT_EQ(SgraphChainsBeingBuilt(g), 0u);
    uintptr_t start = SgraphChainSteps(g);
    SnodeAppendNext(g, body, Marker());
    EXPECT_EQ(SgraphChainSteps(g) - start, 10u);
    SnodeAppendNext(g, body, Marker());
    EXPECT_EQ(SgraphChainSteps(g) - start, 10u);
    EXPECT_EQ(Length(body, &SNODE::next), 13u);
    EXPECT_EQ(Length(body, &SNODE::left), 11u);
}

// Thousands of chains grow side by side while others are finished among
// them: every chain still being built keeps its tail.
TEST_F(GraphChainTails, ChainsBuiltSideBySideKeepTheirTails)
{
    const int kChains = 3000, kRounds = 12;
    std::vector<uint32_t> next(kChains), left(kChains);
    for (int c = 0; c < kChains; ++c) {
        next[c] = Marker(c);
        left[c] = Marker(c);
    }
    uint32_t parent = Marker();
    for (int round = 0; round < kRounds; ++round) {
        for (int c = 0; c < kChains; ++c) {
            bool finished = c % 3 == 0 && round >= kRounds / 2;
            if (finished)
                continue;
            SnodeAppendNext(g, next[c], Marker(round));
            SnodeAppendLeft(g, left[c], Marker(round));
        }
        if (round + 1 == kRounds / 2)
            for (int c = 0; c < kChains; c += 3) {
                SnodeSetRight(g, parent, next[c]);
                SnodeSetRight(g, parent, left[c]);
            }
    }
    EXPECT_EQ(SgraphChainSteps(g), 0u);
    EXPECT_EQ(SgraphChainsBeingBuilt(g), static_cast<uintptr_t>(2 * (kChains - kChains / 3)));
    for (int c = 0; c < kChains; ++c) {
        size_t expected = c % 3 == 0 ? 1 + kRounds / 2 : 1 + kRounds;
        ASSERT_EQ(Length(next[c], &SNODE::next), expected) << c;
        ASSERT_EQ(Length(left[c], &SNODE::left), expected) << c;
    }
}

// Chains finished without a link call (their heads stored in a loop
// record, say) are forgotten once the graph has doubled past them: the
// table, dropping them when it fills up, never holds more than about two
// thirds of them. A chain that lost its entry so costs one walk, and then
// none again.
TEST_F(GraphChainTails, ChainsFinishedElsewhereAreForgotten)
{
    uint32_t longChain = Marker();
    const int kLength = 1000;
    for (int i = 1; i < kLength; ++i)
        SnodeAppendNext(g, longChain, Marker(i));
    const int kLoops = 100000;
    uintptr_t most = 0;
    for (int i = 0; i < kLoops; ++i) {
        uint32_t body = Marker(i);
        SnodeAppendNext(g, body, Marker(i));
        uint32_t loop = SnodeWhile(g, Pos(i));
        reinterpret_cast<SLOOP *>(g->nodes[loop].data)->body = body;
        most = std::max(most, SgraphChainsBeingBuilt(g));
    }
    EXPECT_LE(most, static_cast<uintptr_t>(2 * kLoops / 3 + 64));
    uintptr_t start = SgraphChainSteps(g);
    SnodeAppendNext(g, longChain, Marker());
    EXPECT_EQ(SgraphChainSteps(g) - start, static_cast<uintptr_t>(kLength - 1));
    start = SgraphChainSteps(g);
    SnodeAppendNext(g, longChain, Marker());
    EXPECT_EQ(SgraphChainSteps(g) - start, 0u);
    EXPECT_EQ(Length(longChain, &SNODE::next), static_cast<size_t>(kLength + 2));
}

}  // namespace
