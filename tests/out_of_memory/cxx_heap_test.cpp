// The C++ heap running out during a compile run: this binary's operator new
// can be made to throw std::bad_alloc at any one call. Each allocation of a
// small compile fails in turn; every run returns (no exception escapes
// FrontEnd), reports the shortage, leaks nothing, and the next run compiles
// as if nothing had happened.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "lyngen.h"
#include "lyngraph.h"
#include "lynerr.h"
#include "lynrir/lynrir.h"

namespace {

long failAfter = -1;  // allocations that succeed before one throws; -1: none throws
long allocations = 0;
long frontEndAllocations = 0;  // made by the last FrontEnd call

void *Allocate(std::size_t n)
{
    if (failAfter == 0) {
        failAfter = -1;
        throw std::bad_alloc();
    }
    if (failAfter > 0)
        --failAfter;
    ++allocations;
    if (void *p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}

void *AllocateAligned(std::size_t n, std::align_val_t alignment)
{
    const std::size_t a = static_cast<std::size_t>(alignment);
    void *p = Allocate(0);  // counted and failed like the others
    std::free(p);
    if (void *q = std::aligned_alloc(a, (n + a - 1) / a * a))
        return q;
    throw std::bad_alloc();
}

}  // namespace

void *operator new(std::size_t n) { return Allocate(n); }
void *operator new[](std::size_t n) { return Allocate(n); }
void *operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void *operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void *operator new(std::size_t n, const std::nothrow_t &) noexcept
{
    try {
        return Allocate(n);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
void *operator new[](std::size_t n, const std::nothrow_t &t) noexcept { return operator new(n, t); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }

namespace {

// A published class with its generated declarations, initComponent and
// accessors, an inline method, directives, a code block and an error.
const char kSource[] =
    "#pragma DEBUG(ON)\n"
    "CLASS Widget FROM ZuObject\n"
    "PUBLISHED:\n"
    "   PROPERTY Size AS Numeric DESCRIPTION \"How big\"\n"
    "   EVENT Click HANDLER onClick\n"
    "   METHOD paint(n AS Numeric) AS Logic MESSAGE 5\n"
    "EXPORTED:\n"
    "   INLINE METHOD state\n"
    "      RETURN ::nState\n"
    "ENDCLASS\n"
    "#line 20 \"part.inc\"\n"
    "FUNCTION f(a)\n"
    "LOCAL b := {|x| x + a}\n"
    "x := )\n"
    "RETURN Eval(b, 1)\n"
    "METHOD Widget:getSize\n"
    "RETURN ::Size\n";

char optionNames[64][12];

void DefineOptions()
{
    InitOptions();
    for (int n = 0; n < 64; ++n) {
        std::snprintf(optionNames[n], sizeof optionNames[n], "option%d", n);
        OptionNew(n, optionNames[n], 0, 0);
    }
    OptionSet(8, 1);
    OptionSet(23, 1);
}

struct Compiled {
    _sgraph *graph;
    std::string rendered;  // the graph by the text printer, then the messages
    int outOfMemory;       // reports of it among the messages
};

// A run with the allocation after `succeeding` more failing (-1: none).
Compiled CompileFailingAt(long succeeding)
{
    DefineOptions();
    lyngen::Reset();
    std::string text = kSource;
    _codebuf buf{text.data(), static_cast<uint32_t>(text.size())};
    char name[] = "oom.src";
    // The accessor warnings go to standard output: not among the results.
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    const long before = allocations;
    failAfter = succeeding;
    _sgraph *g = FrontEnd(name, &buf);
    failAfter = -1;
    frontEndAllocations = allocations - before;
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(null);
    Compiled r{g, "", 0};
    char *printed = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&printed, &size);
    SgraphWriteText(g, out);
    std::fclose(out);
    r.rendered.assign(printed, size);
    std::free(printed);
    for (const lynerr::Diagnostic &m : lynerr::RunMessages()) {
        r.rendered += lynerr::Format(m);
        r.rendered += '\n';
        r.outOfMemory += m.code == MSG_OUT_OF_MEMORY;
    }
    return r;
}

TEST(CxxHeapExhaustion, EveryAllocationOfACompileMayFail)
{
    lynerr::SetOutput(nullptr);
    Compiled normal = CompileFailingAt(-1);
    SgraphDelete(normal.graph);
    ASSERT_EQ(normal.outOfMemory, 0);
    SgraphDelete(CompileFailingAt(-1).graph);  // the first run also fills a few buffers for good
    const long perRun = frontEndAllocations;
    ASSERT_GT(perRun, 20);

    for (long k = 0; k < perRun; ++k) {
        SCOPED_TRACE(testing::Message() << "allocation " << k << " fails");
        const long blocks = lynerr::HeapLiveBlocks();
        Compiled failed = CompileFailingAt(k);
        EXPECT_EQ(failed.outOfMemory, 1) << failed.rendered;
        SgraphDelete(failed.graph);
        EXPECT_EQ(lynerr::HeapLiveBlocks(), blocks);
        Compiled next = CompileFailingAt(-1);
        EXPECT_EQ(next.rendered, normal.rendered);
        SgraphDelete(next.graph);
        if (HasFailure())
            break;
    }
}

}  // namespace
