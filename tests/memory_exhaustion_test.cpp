// Memory that runs out. The debug heap gives the file records and the
// pragma vector; it is made to fail at each of its allocations of a small
// compile in turn. Every run ends with its graph, reports the shortage as
// an error, builds the same graph and reports the same other messages as
// without the shortage, and gives every block back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compile_support.h"
#include "component/dyn_string.h"
#include "lyngen.h"

namespace {

using testing_support::Compile;
using testing_support::Compiled;

// File records at the start, at every #line (the initComponent method's
// own included) and the pragma vector with its growth over several lines.
const char kSource[] =
    "#pragma DEBUG(ON)\n"
    "CLASS Widget FROM ZuObject\n"
    "PUBLISHED:\n"
    "   PROPERTY Size AS Numeric\n"
    "ENDCLASS\n"
    "#line 20 \"part.inc\"\n"
    "#pragma LINENUMBER(OFF)\n"
    "FUNCTION f(a)\n"
    "x := )\n"
    "RETURN a\n"
    "#line 40 \"main.src\"\n"
    "#pragma OPTIMIZE(SPEED)\n"
    "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n"
    "#pragma INFO(LEX)\n"
    "FUNCTION g\n"
    "RETURN 2\n";

struct HeapFailureGuard {
    ~HeapFailureGuard() { lynerr::HeapFailAfter(-1); }
};

std::vector<std::string> OtherMessages(const Compiled &c, int *outOfMemory)
{
    std::vector<std::string> lines;
    *outOfMemory = 0;
    for (const lynerr::Diagnostic &m : c.messages) {
        if (m.code == MSG_OUT_OF_MEMORY)
            ++*outOfMemory;
        else
            lines.push_back(lynerr::Format(m));
    }
    return lines;
}

TEST(MemoryExhaustion, EveryDebugHeapAllocationOfACompileMayFail)
{
    HeapFailureGuard guard;
    lyngen::Reset();
    const long before = lynerr::HeapAllocations();
    Compiled normal = Compile(kSource);
    const long allocations = lynerr::HeapAllocations() - before;
    int none = 0;
    const std::vector<std::string> normalMessages = OtherMessages(normal, &none);
    ASSERT_EQ(none, 0);
    ASSERT_EQ(allocations, 7);  // four file records, the vector and two growths
    const std::string tree = normal.Tree();
    Compile("");  // the component model keeps only the run's file name
    const long strings = StringStorageBlocks();

    for (long k = 0; k < allocations; ++k) {
        SCOPED_TRACE(testing::Message() << "allocation " << k << " fails");
        const long blocks = lynerr::HeapLiveBlocks();
        lyngen::Reset();
        lynerr::HeapFailAfter(k);
        Compiled c = Compile(kSource);
        lynerr::HeapFailAfter(-1);
        ASSERT_NE(c.graph, nullptr);
        int outOfMemory = 0;
        EXPECT_EQ(OtherMessages(c, &outOfMemory), normalMessages);
        EXPECT_GE(outOfMemory, 1);
        EXPECT_EQ(c.Tree(), tree);
        SgraphDelete(c.graph);
        c.graph = nullptr;
        EXPECT_EQ(lynerr::HeapLiveBlocks(), blocks);
        // The component model lets go of the run's texts at the next run.
        Compiled next = Compile("");
        EXPECT_EQ(StringStorageBlocks(), strings);
    }
    lyngen::Reset();
}

// What a shortage says, and where.
TEST(MemoryExhaustion, TheReportNamesWhatWasShort)
{
    HeapFailureGuard guard;
    struct Case {
        const char *source;
        long succeeding;  // allocations before the one that fails
        const char *report;
    } cases[] = {
        {"x := 1\n", 0, "test.src:1: error: out of memory: the file record [E0306]"},
        {"x := 1\n#line 7 \"a.src\"\nx := 2\n", 2, "a.src:7: error: out of memory: the file record of #line [E0306]"},
        {"x := 1\n#pragma DEBUG(ON)\n", 2,
         "test.src:2: error: out of memory: the pragma vector; the directive is not recorded [E0306]"},
    };
    for (const Case &c : cases) {
        lynerr::HeapFailAfter(c.succeeding);
        Compiled compiled = Compile(c.source);
        lynerr::HeapFailAfter(-1);
        std::vector<std::string> reports;
        for (const lynerr::Diagnostic &m : compiled.messages)
            if (m.code == MSG_OUT_OF_MEMORY)
                reports.push_back(lynerr::Format(m));
        EXPECT_EQ(reports, std::vector<std::string>{c.report}) << c.source;
    }
}

}  // namespace
