// The parser and the whole front end on generated sources: tokens per
// second with default actions (the grammar alone), and scan, parse and
// graph together in MB/s, lines/s and peak memory per source line. Each
// size is measured in a child process so its memory peak is its own.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "bench.h"
#include "corpus.h"
#include "lexer/scanner.h"
#include "lyngraph.h"
#include "lynerr.h"
#include "lynrir/lynrir.h"
#include "parser/parser.h"

namespace {

char optionNames[64][12];

void DefineOptions()
{
    InitOptions();
    for (int n = 0; n < 64; ++n) {
        std::snprintf(optionNames[n], sizeof optionNames[n], "option%d", n);
        OptionNew(n, optionNames[n], n == 8 || n == 23, 0);
    }
    lynerr::SetOutput(nullptr);
}

_sgraph *CompileText(std::string &text)
{
    _codebuf buf{text.data(), static_cast<uint32_t>(text.size())};
    char name[] = "bench.src";
    return FrontEnd(name, &buf);
}

// Counted in a child as well: a graph the parent built would leave its
// node storage behind for the next graph, which a forked child would share
// copy-on-write, and so make the children's first compiles look slow.
size_t CountTokens(std::string &text)
{
    std::fflush(stdout);
    int fds[2];
    if (pipe(fds) != 0)
        return 0;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        size_t tokens = 0;
        ScannerSetTokenObserver([](int, const LData &, void *count) { ++*static_cast<size_t *>(count); }, &tokens);
        ParserSetDefaultActionsOnly(true);
        SgraphDelete(CompileText(text));
        ssize_t written = write(fds[1], &tokens, sizeof tokens);
        _exit(written == sizeof tokens ? 0 : 1);
    }
    close(fds[1]);
    size_t tokens = 0;
    if (read(fds[0], &tokens, sizeof tokens) != sizeof tokens)
        tokens = 0;
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return tokens;
}

// Peak resident memory (VmHWM) and current (VmRSS) in KiB.
long ProcStatus(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0)
            return std::stol(line.substr(n + 1));
    return -1;
}

struct Measure {
    double seconds;      // best warm run: the process has compiled before
    double coldSeconds;  // the first compile in a fresh process
    double peakBytesPerLine;
};

// Runs in a child: generates the corpus, then compiles it once (the cold
// time and the memory peak) and twice more (the warm time: a driver that
// compiles file after file reuses the memory of the graph before).
Measure MeasureInChild(size_t lines, bench::CorpusShape shape, bool defaultActions)
{
    std::fflush(stdout);  // the child must not repeat what is buffered
    int fds[2];
    if (pipe(fds) != 0)
        return {-1, -1, -1};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        DefineOptions();
        std::string text = bench::MakeCorpus(lines, shape, 1, !defaultActions);
        ParserSetDefaultActionsOnly(defaultActions);
        long before = ProcStatus("VmRSS:");
        lynbench::Timer cold;
        SgraphDelete(CompileText(text));
        double coldSeconds = cold.Seconds();
        long peak = ProcStatus("VmHWM:");
        double seconds = 1e300;
        for (int i = 0; i < 2; ++i) {
            lynbench::Timer t;
            SgraphDelete(CompileText(text));
            seconds = std::min(seconds, t.Seconds());
        }
        Measure m{seconds, coldSeconds, (peak - before) * 1024.0 / static_cast<double>(lines)};
        ssize_t written = write(fds[1], &m, sizeof m);
        _exit(written == sizeof m ? 0 : 1);
    }
    close(fds[1]);
    Measure m{-1, -1, -1};
    ssize_t got = read(fds[0], &m, sizeof m);
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return got == sizeof m ? m : Measure{-1, -1, -1};
}

const char *ShapeName(bench::CorpusShape shape)
{
    switch (shape) {
    case bench::CorpusShape::OneRoutine: return "one routine";
    case bench::CorpusShape::SmallRoutines: return "small routines";
    default: return "mixed";
    }
}

}  // namespace

LYNRIR_BENCH(parse_default_actions)
{
    DefineOptions();
    double previous = 0;
    for (size_t lines : {100000, 1000000}) {
        std::string text = bench::MakeCorpus(lines, bench::CorpusShape::Mixed, 1, false);
        size_t tokens = CountTokens(text);
        Measure m = MeasureInChild(lines, bench::CorpusShape::Mixed, true);
        run.Report(lines, m.seconds, tokens);  // items: tokens
        std::printf("  %zu lines, %zu tokens: %.1f million tokens/s\n", lines, tokens, tokens / m.seconds / 1e6);
        if (previous > 0)
            std::printf("  time ratio to the previous size (10x the lines): %.2f\n", m.seconds / previous);
        previous = m.seconds;
    }
}

LYNRIR_BENCH(compile_end_to_end)
{
    DefineOptions();
    struct Case {
        size_t lines;
        bench::CorpusShape shape;
    } cases[] = {{100000, bench::CorpusShape::Mixed},
                 {1000000, bench::CorpusShape::Mixed},
                 {200000, bench::CorpusShape::OneRoutine},
                 {200000, bench::CorpusShape::SmallRoutines}};
    double hundredThousand = 0;
    for (const Case &c : cases) {
        std::string text = bench::MakeCorpus(c.lines, c.shape);
        double mb = static_cast<double>(text.size()) / 1e6;
        Measure m = MeasureInChild(c.lines, c.shape, false);
        run.Report(c.lines, m.seconds, c.lines);  // items: lines
        std::printf("  %zu lines, %s: %.1f MB/s, %.0f lines/s (first compile of the process: %.1f MB/s), "
                    "peak memory %.0f bytes per line\n",
                    c.lines, ShapeName(c.shape), mb / m.seconds, c.lines / m.seconds, mb / m.coldSeconds,
                    m.peakBytesPerLine);
        if (c.lines == 100000 && c.shape == bench::CorpusShape::Mixed)
            hundredThousand = m.seconds;
        if (c.lines == 1000000 && hundredThousand > 0)
            std::printf("  1,000,000 lines take %.2f times the 100,000-line run\n", m.seconds / hundredThousand);
    }
}
