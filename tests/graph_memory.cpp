// Syntax graph: the arena behind MPAlloc (alignment, contents, lifetime)
// and the name pool behind KorPoolInsert.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "lyngraph.h"
#include "lyngraph_pool.h"

namespace {

TEST(GraphArena, CopiesAreAlignedAndExact)
{
    _sgraph *g = Sgraph(0);
    std::string source(300000, 'x');
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<char>('a' + i % 26);
    const size_t sizes[] = {1, 2, 3, 7, 8, 9, 15, 17, 100, 16383, 16385, 65536, 300000};
    for (int round = 0; round < 3; ++round) {
        for (size_t n : sizes) {
            char *copy = MPAlloc(source.data(), n);
            ASSERT_NE(copy, nullptr) << n;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(copy) % 8, 0u) << n;
            EXPECT_EQ(std::memcmp(copy, source.data(), n), 0) << n;
        }
    }
    char *zeros = MPAlloc(nullptr, 24);
    EXPECT_EQ(std::string(zeros, 24), std::string(24, '\0'));
    EXPECT_NE(MPAlloc("", 0), nullptr);
    EXPECT_NE(MPAlloc("a", 1), MPAlloc("a", 1));
    SgraphDelete(g);
}

// Memory lives as long as its graph: under the address sanitizer a copy
// freed too early would fail these reads.
TEST(GraphArena, CopiesLiveAsLongAsTheirGraph)
{
    _sgraph *first = Sgraph(0);
    char *inFirst = MPAlloc("first", 6);
    _sgraph *second = Sgraph(0);
    char *inSecond = MPAlloc("second", 7);
    EXPECT_STREQ(inSecond, "second");
    SgraphDelete(second);
    EXPECT_STREQ(inFirst, "first");
    EXPECT_EQ(SgraphCurrent(), nullptr);

    char *processWide = MPAlloc("process", 8);  // no current graph
    SgraphDelete(first);
    EXPECT_STREQ(processWide, "process");
}

// MPReserve bumps the current graph's chunk inline. What it gives belongs
// to the graph current at the time, also after graphs come and go (a new
// graph may take a deleted one's address): under the address sanitizer a
// block in the wrong arena would fail the reads after its arena is freed.
TEST(GraphArena, ReservedBlocksBelongToTheCurrentGraph)
{
    std::vector<std::pair<char *, std::string>> live;
    auto reserve = [&live](unsigned long n, char fill) {
        char *p = MPReserve(n);
        ASSERT_NE(p, nullptr) << n;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u) << n;
        std::memset(p, fill, n);
        live.emplace_back(p, std::string(n, fill));
    };
    auto check = [&live]() {
        for (const auto &[p, contents] : live)
            EXPECT_EQ(std::string(p, contents.size()), contents);
    };
    const unsigned long sizes[] = {1, 7, 8, 9, 100, 5000, 20000, 70000, 3};

    _sgraph *first = Sgraph(0);
    for (unsigned long n : sizes)
        reserve(n, 'a');
    _sgraph *second = Sgraph(0);
    for (unsigned long n : sizes)
        reserve(n, 'b');
    live.erase(live.begin(), live.begin() + std::size(sizes));
    SgraphDelete(first);  // the second graph's blocks stay
    check();
    for (unsigned long n : sizes)
        reserve(n, 'c');
    SgraphDelete(second);
    live.clear();
    for (int round = 0; round < 3; ++round) {
        _sgraph *next = Sgraph(0);
        for (unsigned long n : sizes)
            reserve(n, static_cast<char>('d' + round));
        check();
        SgraphDelete(next);
        live.clear();
    }
    reserve(24, 'p');  // no current graph: the process-wide arena
    check();
}

// Shared names: one copy per distinct name of a graph, found again by the
// out-of-line and by the inline lookup alike, whatever the length (the
// inline one reads names of up to 16 bytes by words).
TEST(GraphSharedTexts, EqualTextsShareOneCopyPerGraph)
{
    _sgraph *g = Sgraph(0);
    std::vector<std::string> names;
    for (size_t n = 1; n <= 40; ++n) {
        std::string name;
        for (size_t i = 0; i < n; ++i)
            name += static_cast<char>('a' + (i * 7 + n) % 26);
        names.push_back(name);
        names.push_back(name.substr(0, n - 1) + "_");  // differs in the last byte only
    }
    std::vector<char *> copies;
    for (const std::string &name : names) {
        // Readable 16 bytes on: the name in a larger buffer with other text after it.
        std::string buffer = name + "=rest of the line, more than sixteen bytes";
        char *copy = MPShared(buffer.data(), name.size());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(std::string(copy), name);
        EXPECT_EQ(MPSharedReadable16(buffer.data(), name.size()), copy) << name;
        copies.push_back(copy);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        std::string again = names[i] + "(";
        EXPECT_EQ(MPSharedReadable16(again.data(), names[i].size()), copies[i]) << names[i];
        EXPECT_EQ(MPShared(again.data(), names[i].size()), copies[i]) << names[i];
        for (size_t j = 0; j < i; ++j)
            ASSERT_NE(copies[i], copies[j]) << names[i] << " " << names[j];
    }
    _sgraph *other = Sgraph(0);
    std::string buffer = names[5] + " and more text after the name";
    char *otherCopy = MPShared(buffer.data(), names[5].size());
    EXPECT_NE(otherCopy, copies[5]);
    EXPECT_EQ(MPSharedReadable16(buffer.data(), names[5].size()), otherCopy);
    SgraphDelete(other);
    EXPECT_STREQ(MPShared("x", 1), "x");  // no current graph: a copy in the process-wide arena
    SgraphDelete(g);
}

class GraphNames : public ::testing::Test {
protected:
    void SetUp() override { g = Sgraph(0); }
    void TearDown() override { SgraphDelete(g); }
    static void Collect(const char *key, void *value, void *ctx)
    {
        static_cast<std::vector<std::pair<std::string, void *>> *>(ctx)->emplace_back(key, value);
    }
    std::vector<std::pair<std::string, void *>> Entries(_sgraph *graph)
    {
        std::vector<std::pair<std::string, void *>> out;
        KorPoolForEach(graph, Collect, &out);
        return out;
    }
    _sgraph *g = nullptr;
};

TEST_F(GraphNames, InsertCopiesTheKeyAndReplacesTheValue)
{
    int one = 1, two = 2, three = 3;
    char key[] = "MYFUNC";
    KorPoolInsert(key, sizeof key, &one);
    std::strcpy(key, "OTHER");  // the pool kept its own copy
    KorPoolInsert(key, sizeof key, &two);
    KorPoolInsert(const_cast<char *>("MYFUNC"), 7, &three);
    EXPECT_EQ(KorPoolFind(g, "MYFUNC"), &three);
    EXPECT_EQ(KorPoolFind(g, "OTHER"), &two);
    EXPECT_EQ(KorPoolFind(g, "myfunc"), nullptr);  // keys keep their case
    EXPECT_EQ(KorPoolFind(g, "MISSING"), nullptr);
    using Entry = std::pair<std::string, void *>;
    EXPECT_EQ(Entries(g), (std::vector<Entry>{{"MYFUNC", &three}, {"OTHER", &two}}));
}

TEST_F(GraphNames, KeyLengthCountsTheTerminator)
{
    int v = 0;
    KorPoolInsert(const_cast<char *>("ABCDEF"), 4, &v);  // "ABC"
    KorPoolInsert(const_cast<char *>("WHOLE"), 0, &v);   // its own length
    KorPoolInsert(nullptr, 4, &v);
    EXPECT_EQ(KorPoolFind(g, "ABC"), &v);
    EXPECT_EQ(KorPoolFind(g, "ABCDEF"), nullptr);
    EXPECT_EQ(KorPoolFind(g, "WHOLE"), &v);
    EXPECT_EQ(Entries(g).size(), 2u);
}

TEST_F(GraphNames, EachGraphHasItsOwnPool)
{
    int v = 0;
    KorPoolInsert(const_cast<char *>("OLD"), 4, &v);
    _sgraph *newer = Sgraph(0);
    KorPoolInsert(const_cast<char *>("NEW"), 4, &v);
    EXPECT_EQ(KorPoolFind(g, "NEW"), nullptr);
    EXPECT_EQ(KorPoolFind(newer, "OLD"), nullptr);
    EXPECT_EQ(KorPoolFind(newer, "NEW"), &v);
    SgraphDelete(newer);
    EXPECT_EQ(KorPoolFind(g, "OLD"), &v);
}

}  // namespace
