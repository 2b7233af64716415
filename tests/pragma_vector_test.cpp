// The pragma vector: growth in steps of 12, reset, reads beyond the size,
// and the out-of-memory paths of creation and growth.
#include <gtest/gtest.h>

#include <vector>

#include "lynerr.h"
#include "lynrir/lynrir.h"

namespace {

// Copies the entries the size covers, so the result stays comparable after the vector has changed
// or been deleted. With size 0 the range is empty and codes is not read.
std::vector<uint8_t> Contents(PRAGMAVECTOR *v) { return {v->codes, v->codes + v->size}; }

// Turns the simulated allocation failure off when a test's scope ends, also when a failed ASSERT
// returns early. Without it the failure setting would carry over into the tests that run next.
struct HeapFailureGuard {
    ~HeapFailureGuard() { lynerr::HeapFailAfter(-1); }
};

TEST(PragmaVector, NewVectorIsZeroFilled)
{
    for (unsigned long size : {0ul, 1ul, 10ul, 500ul}) {
        SCOPED_TRACE(size);
        PRAGMAVECTOR *v = PragmaVectorNew(size);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->size, size);
        EXPECT_EQ(Contents(v), std::vector<uint8_t>(size, 0));
        // For size 0 even entry 0 lies past the end, so this also reads beyond the size.
        EXPECT_EQ(PragmaVectorGetPragma(v, 0), 0);
        PragmaVectorDelete(v);
    }
}

TEST(PragmaVector, GrowsInStepsOfTwelveUntilTheLineFits)
{
    struct Case {
        unsigned long initialSize;
        unsigned long line;
        uint32_t sizeAfter;
    };
    const Case cases[] = {
        {0, 0, 12},  {0, 11, 12},  {0, 12, 24},   {0, 100, 108},
        {10, 9, 10}, {10, 10, 22}, {10, 30, 34},  {12, 12, 24},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.initialSize << ", line " << c.line);
        PRAGMAVECTOR *v = PragmaVectorNew(c.initialSize);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(PragmaVectorSetPragma(v, c.line, 9), 1);
        EXPECT_EQ(v->size, c.sizeAfter);
        // Comparing the whole contents also checks that the entries added by growth are zero, not
        // just that the one set is right.
        std::vector<uint8_t> expected(c.sizeAfter, 0);
        expected[c.line] = 9;
        EXPECT_EQ(Contents(v), expected);
        EXPECT_EQ(PragmaVectorGetPragma(v, c.line), 9);
        PragmaVectorDelete(v);
    }
}

TEST(PragmaVector, GrowingKeepsEarlierEntriesAndLaterSetsReplace)
{
    PRAGMAVECTOR *v = PragmaVectorNew(10);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(PragmaVectorSetPragma(v, 2, 5), 1);
    EXPECT_EQ(PragmaVectorSetPragma(v, 30, 9), 1);
    EXPECT_EQ(PragmaVectorSetPragma(v, 30, 46), 1);
    // Where char is signed, this argument is -56. The read below must give 200, so entries come
    // back as unsigned bytes.
    EXPECT_EQ(PragmaVectorSetPragma(v, 7, static_cast<char>(200)), 1);
    EXPECT_EQ(v->size, 34u);
    EXPECT_EQ(PragmaVectorGetPragma(v, 2), 5);
    EXPECT_EQ(PragmaVectorGetPragma(v, 30), 46);
    EXPECT_EQ(PragmaVectorGetPragma(v, 7), 200);
    PragmaVectorDelete(v);
}

TEST(PragmaVector, ReadsBeyondTheSizeAreZero)
{
    PRAGMAVECTOR *v = PragmaVectorNew(10);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(PragmaVectorSetPragma(v, 9, 1), 1);
    // 10 is the first line outside the vector, 0xFFFFFFFF the largest 32-bit one. The size check
    // after the loop shows that reading does not grow the vector.
    for (unsigned long line : {10ul, 11ul, 1000ul, 0xFFFFFFFFul})
        EXPECT_EQ(PragmaVectorGetPragma(v, line), 0) << line;
    EXPECT_EQ(v->size, 10u);
    PragmaVectorDelete(v);
}

TEST(PragmaVector, ResetClearsEveryEntryAndKeepsTheSize)
{
    PRAGMAVECTOR *v = PragmaVectorNew(0);
    ASSERT_NE(v, nullptr);
    for (unsigned long line : {0ul, 5ul, 23ul})
        ASSERT_EQ(PragmaVectorSetPragma(v, line, 46), 1);
    ASSERT_EQ(v->size, 24u);
    EXPECT_EQ(PragmaVectorReset(v), 1);
    EXPECT_EQ(v->size, 24u);
    EXPECT_EQ(Contents(v), std::vector<uint8_t>(24, 0));
    PragmaVectorDelete(v);
}

TEST(PragmaVector, DeleteReleasesBothBlocks)
{
    // Counted relative to the start, since other blocks may be live already.
    long before = lynerr::HeapLiveBlocks();
    PRAGMAVECTOR *v = PragmaVectorNew(10);
    ASSERT_NE(v, nullptr);
    // Growth to 46 entries has to replace the codes block, not add one, or the count below would
    // be three more than before.
    ASSERT_EQ(PragmaVectorSetPragma(v, 40, 1), 1);
    EXPECT_EQ(lynerr::HeapLiveBlocks(), before + 2);
    PragmaVectorDelete(v);
    EXPECT_EQ(lynerr::HeapLiveBlocks(), before);
}

TEST(PragmaVector, NewReturnsNullAndKeepsNothingWhenEitherAllocationFails)
{
    HeapFailureGuard guard;
    long blocks = lynerr::HeapLiveBlocks();
    long bytes = lynerr::HeapLiveBytes();
    for (long succeeding : {0l, 1l}) {  // the record, then the codes block
        SCOPED_TRACE(succeeding);
        // The argument is how many allocations still succeed. With 1 the record is obtained and
        // the codes block is not, so the record has to be given back for the counts to match.
        lynerr::HeapFailAfter(succeeding);
        EXPECT_EQ(PragmaVectorNew(10), nullptr);
        EXPECT_EQ(lynerr::HeapLiveBlocks(), blocks);
        EXPECT_EQ(lynerr::HeapLiveBytes(), bytes);
    }
}

TEST(PragmaVector, FailedGrowthLeavesTheVectorAsItWas)
{
    HeapFailureGuard guard;
    PRAGMAVECTOR *v = PragmaVectorNew(10);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(PragmaVectorSetPragma(v, 3, 7), 1);
    // The address is kept as well as the contents: after a failed growth the vector must still
    // hold its old block, not a copy or a freed one.
    uint8_t *codes = v->codes;
    std::vector<uint8_t> contents = Contents(v);

    lynerr::HeapFailAfter(0);
    EXPECT_EQ(PragmaVectorSetPragma(v, 30, 9), 0);
    EXPECT_EQ(v->size, 10u);
    EXPECT_EQ(v->codes, codes);
    EXPECT_EQ(Contents(v), contents);
    EXPECT_EQ(PragmaVectorGetPragma(v, 30), 0);

    // Still usable: a line inside the vector needs no memory, and once
    // memory is back the line that failed fits.
    lynerr::HeapFailAfter(0);
    EXPECT_EQ(PragmaVectorSetPragma(v, 4, 8), 1);
    lynerr::HeapFailAfter(-1);
    EXPECT_EQ(PragmaVectorSetPragma(v, 30, 9), 1);
    EXPECT_EQ(v->size, 34u);
    EXPECT_EQ(PragmaVectorGetPragma(v, 3), 7);
    EXPECT_EQ(PragmaVectorGetPragma(v, 4), 8);
    EXPECT_EQ(PragmaVectorGetPragma(v, 30), 9);
    PragmaVectorDelete(v);
}

// A directive on every line: the size goes up 12 entries at a time, but the
// block behind it is reallocated only now and then, not every 12 lines.
TEST(PragmaVector, ADirectiveOnEveryLineReallocatesRarely)
{
    constexpr unsigned long kLines = 120000;
    PRAGMAVECTOR *v = PragmaVectorNew(0);
    ASSERT_NE(v, nullptr);
    const long allocations = lynerr::HeapAllocations();
    for (unsigned long line = 0; line < kLines; ++line) {
        // The values run from 1 to 46 and are never 0, so an entry lost in a reallocation cannot
        // pass for an unset one.
        ASSERT_EQ(PragmaVectorSetPragma(v, line, static_cast<char>(1 + line % 46)), 1);
        ASSERT_EQ(v->size, (line / 12 + 1) * 12);
    }
    // 120000 lines take 10000 steps of 12, so fewer than 32 allocations means that the room in the
    // block grows by far more than one step at a time.
    EXPECT_LT(lynerr::HeapAllocations() - allocations, 32);
    for (unsigned long line = 0; line < kLines; ++line)
        ASSERT_EQ(PragmaVectorGetPragma(v, line), 1 + line % 46);
    // Entries the block had room for before the size reached them are 0.
    ASSERT_EQ(PragmaVectorSetPragma(v, kLines + 40, 9), 1);
    for (unsigned long line = kLines; line < v->size; ++line)
        EXPECT_EQ(PragmaVectorGetPragma(v, line), line == kLines + 40 ? 9 : 0);
    PragmaVectorDelete(v);
}

TEST(PragmaVector, NewRefusesASizeBeyond32Bits)
{
    long blocks = lynerr::HeapLiveBlocks();
    // Cut to 32 bits this size would be 1, and a one-entry vector would come back in place of
    // null.
    EXPECT_EQ(PragmaVectorNew(0x100000001ul), nullptr);
    EXPECT_EQ(lynerr::HeapLiveBlocks(), blocks);
}

}  // namespace
