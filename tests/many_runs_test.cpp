// Many compile runs in one process, as a driver compiling file after file
// makes them: every run of a text gives what its first run gave, and what
// the runs hold comes back, so memory does not grow with the number of runs.
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "command_support.h"
#include "compile_support.h"
#include "component/dyn_string.h"
#include "lyngen.h"
#include "lyngraph.h"
#include "lynerr.h"
#include "lynrir/lynrir.h"

namespace {

// 10,000 runs take half a second. The sanitizer build (unoptimised, every
// access checked) is some fifteen times slower: 2,500 runs there, enough
// for its own checks, which a leak or a stale pointer trips in the first
// rounds. Its quarantine also holds freed memory back for a while, so the
// heap's in-use bytes and the process's size say nothing there: the block
// counts and the leak checker stand in for them.
#ifdef LYNRIR_UNDER_ASAN
constexpr int kRuns = 2500;
constexpr bool kMeasureHeap = false;
#else
constexpr int kRuns = 10000;
constexpr bool kMeasureHeap = true;
#endif

struct Source {
    std::string name;
    std::string text;
};

std::vector<Source> Fixtures()
{
    std::vector<Source> sources;
    for (const char *dir : {LYNRIR_FIXTURES, LYNRIR_EXAMPLES}) {
        std::vector<std::filesystem::path> files;
        for (const auto &entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == ".src")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto &path : files) {
            std::string text = testing_support::ReadFile(path.string());
            // The runs are compared: the clock must not move between them.
            for (const auto &[clock, other] : {std::pair{"__DATE__", "__FILE__"}, std::pair{"__TIME__", "__LINE__"}})
                for (size_t at = text.find(clock); at != std::string::npos; at = text.find(clock, at + 1))
                    text.replace(at, 8, other);
            sources.push_back({path.filename().string(), text});
        }
    }
    return sources;
}

// One run: the graph as the text printer writes it, then the messages.
std::string CompileAndRender(Source &s)
{
    testing_support::DefineOptions();  // the command's defaults
    lyngen::Reset();  // the command starts each file's exports afresh too
    _codebuf buf{s.text.data(), static_cast<uint32_t>(s.text.size())};
    _sgraph *g = FrontEnd(s.name.data(), &buf);
    std::string rendered = testing_support::GraphTextAndMessages(g, lynerr::RunMessages());
    SgraphDelete(g);
    return rendered;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

// The process's resident size, from /proc/self/statm.
size_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

TEST(ManyRuns, TheSameOutputAndNoGrowthOverTenThousandRuns)
{
    std::vector<Source> sources = Fixtures();
    ASSERT_GE(sources.size(), 8u);
    lynerr::SetOutput(nullptr);
    testing::internal::CaptureStdout();  // the accessor warnings

    std::vector<std::string> first;
    for (Source &s : sources)
        first.push_back(CompileAndRender(s));
    // Warm up: the spare node storage, the scanner's buffer and the
    // message list reach their sizes.
    for (int round = 0; round < 3; ++round)
        for (Source &s : sources)
            CompileAndRender(s);
    const long blocks = lynerr::HeapLiveBlocks();
    const long strings = StringStorageBlocks();
    const size_t heap = HeapInUse();

    const size_t resident = ResidentBytes();

    // Whole rounds over the fixtures, so that every round ends on the file
    // the warm-up ended on, with the same sizes.
    int mismatches = 0;
    int runs = 0;
    while (runs < kRuns) {
        for (size_t i = 0; i < sources.size(); ++i, ++runs)
            if (CompileAndRender(sources[i]) != first[i] && ++mismatches <= 3)
                ADD_FAILURE() << "run " << runs << " of " << sources[i].name << " differs from its first run";
        ASSERT_EQ(lynerr::HeapLiveBlocks(), blocks) << "after run " << runs;
        ASSERT_EQ(StringStorageBlocks(), strings) << "after run " << runs;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(mismatches, 0);
    if (kMeasureHeap) {
        // Some slack for the C library's own bookkeeping.
        EXPECT_LE(HeapInUse(), heap + 64 * 1024) << "in use before the runs: " << heap;
        EXPECT_LE(ResidentBytes(), resident + 4 * 1024 * 1024) << "resident before the runs: " << resident;
    }
}

}  // namespace
