// The lynrir command as a user runs it: one fresh process per file. Writes
// the generated corpora to a temporary directory, runs the built command on
// each several times and reports the median wall time, MB/s and the peak
// resident memory per source line (from wait4's rusage). The warm figure
// is what a process that has already compiled gets: the command is given
// the file three times, and the warm time per file is the difference to
// one file, halved.
//
// The peak of a child counts what it had before it ran the command: the
// benchmark's own pages at the fork. So every corpus is written (and freed)
// before the first run, and that start figure is reported.
//
// Then the preprocessing: each corpus cold with --pp=none, --pp=light and
// --pp=full (the standard header built in; with --include FILE also with
// --no-std --include FILE), and a corpus of standard commands on every
// fifth line, which only the full preprocessor compiles.
//
//   lynrir-command-bench [--command PATH] [--runs N] [--write DIR] [--include FILE]
//
// --write DIR writes the corpora to DIR (corpus1.src is the 52,000-line
// one) and runs nothing, for measuring them otherwise (callgrind).
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "corpus.h"

namespace {

const char *const kCommandCorpus = "standard commands, 104,000 lines";

struct Case {
    const char *name;
    std::string path;
    size_t lines;
    size_t bytes;
};

struct Timing {
    double seconds = 0;    // median wall time
    double userSeconds = 0;
    double systemSeconds = 0;
    long peakKilobytes = 0;  // median peak resident set
    bool ok = true;
};

struct Result {
    std::string name;
    size_t lines = 0;
    size_t bytes = 0;
    Timing cold;
    double warmSeconds = 0;  // per file, in a process that has compiled it before
};

// This process's resident set now, in KB.
long ResidentKilobytes()
{
    long pages = 0, resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Seconds(const timeval &t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

// One run of the command on args; false when it could not run or failed.
// The corpora are compiled as preprocessed text (--pp=none) by default;
// the preprocessing rows run them with --pp=light and --pp=full as well.
std::string preprocessSwitch = "--pp=none";
// The switches the runs give before the files (the preprocessing rows set
// them).
std::vector<std::string> switches = {preprocessSwitch};

bool RunOnce(const std::string &command, const std::vector<std::string> &files, double &wall, rusage &usage)
{
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(command.c_str()));
    for (const std::string &s : switches)
        argv.push_back(const_cast<char *>(s.c_str()));
    for (const std::string &f : files)
        argv.push_back(const_cast<char *>(f.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Timing Measure(const std::string &command, const std::vector<std::string> &files, int runs)
{
    std::vector<double> wall, user, system, peak;
    Timing t;
    for (int i = 0; i < runs; ++i) {
        double seconds = 0;
        rusage usage{};
        if (!RunOnce(command, files, seconds, usage))
            t.ok = false;
        wall.push_back(seconds);
        user.push_back(Seconds(usage.ru_utime));
        system.push_back(Seconds(usage.ru_stime));
        peak.push_back(static_cast<double>(usage.ru_maxrss));
    }
    t.seconds = Median(wall);
    t.userSeconds = Median(user);
    t.systemSeconds = Median(system);
    t.peakKilobytes = static_cast<long>(Median(peak));
    return t;
}

bool WriteFile(const std::string &path, const std::string &text)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

size_t CountLines(const std::string &text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

double MegabytesPerSecond(size_t bytes, double seconds) { return seconds > 0 ? bytes / seconds / 1e6 : 0; }

const Result *Find(const std::vector<Result> &results, const char *name)
{
    for (const Result &r : results)
        if (r.name == name)
            return &r;
    return nullptr;
}

void Check(const char *what, double value, double limit, bool atMost, const char *unit)
{
    bool met = atMost ? value <= limit : value >= limit;
    std::printf("  %-58s %9.2f %-9s (%s %g)  %s\n", what, value, unit, atMost ? "at most" : "at least", limit,
                met ? "ok" : "MISSED");
}

int Usage()
{
    std::fprintf(stderr, "usage: lynrir-command-bench [--command PATH] [--runs N] [--write DIR] [--preprocess=light] "
                         "[--include FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    std::string command = LYNRIR_COMMAND;
    std::string writeTo, include;
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--command") == 0 && i + 1 < argc)
            command = argv[++i];
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--write") == 0 && i + 1 < argc)
            writeTo = argv[++i];
        else if (std::strcmp(argv[i], "--preprocess=light") == 0)
            preprocessSwitch = "--pp=light";
        else if (std::strcmp(argv[i], "--include") == 0 && i + 1 < argc)
            include = argv[++i];
        else
            return Usage();
    }
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/lynrir-bench-XXXXXX";
    std::vector<char> directory(pattern.begin(), pattern.end());
    directory.push_back('\0');
    if (!mkdtemp(directory.data())) {
        std::fprintf(stderr, "lynrir-command-bench: cannot make a directory like %s\n", pattern.c_str());
        return 1;
    }
    const std::string dir = writeTo.empty() ? std::string(directory.data()) : writeTo;
    if (!writeTo.empty())
        rmdir(directory.data());

    using bench::CorpusShape;
    struct Corpus {
        const char *name;
        std::string (*make)();
    };
    const Corpus corpora[] = {
        {"two lines", [] { return std::string("PROCEDURE Main\n   RETURN\n"); }},
        {"mixed 52,000 lines", [] { return bench::MakeCorpus(52000, CorpusShape::Mixed); }},
        {"mixed 104,000 lines", [] { return bench::MakeCorpus(104000, CorpusShape::Mixed); }},
        {"mixed 1,040,000 lines", [] { return bench::MakeCorpus(1040000, CorpusShape::Mixed); }},
        {"one routine, 20,000 statements", [] { return bench::MakeRoutine(20000); }},
        {"one routine, 200,000 statements", [] { return bench::MakeRoutine(200000); }},
        {"5,000 routines", [] { return bench::MakeCorpus(20000, CorpusShape::SmallRoutines); }},
        {"50,000 routines", [] { return bench::MakeCorpus(200000, CorpusShape::SmallRoutines); }},
        {kCommandCorpus, [] { return bench::MakeCommandCorpus(104000); }},
    };
    std::vector<Case> cases;
    for (const Corpus &c : corpora) {
        std::string text = c.make();
        Case k{c.name, dir + "/corpus" + std::to_string(cases.size()) + ".src", CountLines(text), text.size()};
        if (!WriteFile(k.path, text)) {
            std::fprintf(stderr, "lynrir-command-bench: cannot write %s\n", k.path.c_str());
            return 1;
        }
        cases.push_back(k);
    }
    malloc_trim(0);  // the corpora's memory goes back before the first fork
    if (!writeTo.empty()) {
        for (const Case &c : cases)
            std::printf("%s: %s (%zu lines, %zu bytes)\n", c.path.c_str(), c.name, c.lines, c.bytes);
        return 0;
    }

    std::printf("lynrir-command-bench: %s %s, %d runs each, medians; the benchmark had %ld KB resident\n",
                command.c_str(), preprocessSwitch.c_str(), runs, ResidentKilobytes());
    std::printf("%-34s %9s %8s %9s %9s %9s %9s %9s %10s\n", "case", "lines", "MB", "cold s", "cold MB/s",
                "warm MB/s", "user s", "sys s", "RSS B/line");
    std::vector<Result> results;
    bool allRan = true;
    switches = {preprocessSwitch};
    for (const Case &c : cases) {
        if (c.name == std::string_view(kCommandCorpus))
            continue;
        Result r;
        r.name = c.name;
        r.lines = c.lines;
        r.bytes = c.bytes;
        const bool startUp = r.lines < 10;
        const int caseRuns = startUp ? std::max(runs, 21) : runs;
        r.cold = Measure(command, {c.path}, caseRuns);
        if (!startUp) {
            Timing three = Measure(command, {c.path, c.path, c.path}, caseRuns);
            r.warmSeconds = (three.seconds - r.cold.seconds) / 2;
            r.cold.ok = r.cold.ok && three.ok;
        }
        allRan = allRan && r.cold.ok;
        if (startUp) {
            std::printf("%-34s %9zu %8.2f %9.4f %9s %9s %9.4f %9.4f %7ld KB%s\n", c.name, r.lines, r.bytes / 1e6,
                        r.cold.seconds, "", "", r.cold.userSeconds, r.cold.systemSeconds, r.cold.peakKilobytes,
                        r.cold.ok ? "" : "  (command failed)");
        } else {
            double perLine = r.cold.peakKilobytes * 1024.0 / static_cast<double>(r.lines);
            std::printf("%-34s %9zu %8.2f %9.4f %9.1f %9.1f %9.4f %9.4f %10.0f%s\n", c.name, r.lines,
                        r.bytes / 1e6, r.cold.seconds, MegabytesPerSecond(r.bytes, r.cold.seconds),
                        MegabytesPerSecond(r.bytes, r.warmSeconds), r.cold.userSeconds, r.cold.systemSeconds,
                        perLine, r.cold.ok ? "" : "  (command failed)");
        }
        results.push_back(r);
    }

    // The preprocessing modes, cold: the time of each against --pp=none's.
    struct Mode {
        std::string title;
        std::vector<std::string> switches;
    };
    std::vector<Mode> modes = {{"none", {"--pp=none"}}, {"light", {"--pp=light"}}, {"full", {"--pp=full"}}};
    if (!include.empty())
        modes.push_back({"full --include", {"--pp=full", "--no-std", "--include", include}});
    std::printf("\npreprocessing (cold MB/s, and time against --pp=none)%s%s\n", include.empty() ? "" : "; --include ",
                include.c_str());
    std::printf("%-34s", "case");
    for (const Mode &m : modes)
        std::printf(" %14s %7s", m.title.c_str(), "");
    std::printf("\n");
    double worstFull = 0, commandRate = 0, commandIncludeRate = 0;
    for (const Case &c : cases) {
        if (c.lines < 10)
            continue;
        const bool commands = c.name == std::string_view(kCommandCorpus);
        std::printf("%-34s", c.name);
        double none = 0;
        for (size_t m = 0; m < modes.size(); ++m) {
            const bool full = modes[m].switches[0] == "--pp=full";
            if (commands && !full) {
                std::printf(" %14s %7s", "-", "");
                continue;
            }
            switches = modes[m].switches;
            Timing t = Measure(command, {c.path}, runs);
            if (commands && !t.ok) {
                // A header without the standard commands leaves them to the
                // front end, which rejects them: no figure, and no fault of
                // the command's.
                std::printf(" %14s %7s", "(untranslated)", "");
                continue;
            }
            allRan = allRan && t.ok;
            if (m == 0)
                none = t.seconds;
            const double rate = MegabytesPerSecond(c.bytes, t.seconds);
            if (none > 0 && !commands)
                std::printf(" %14.1f %+6.1f%%", rate, (t.seconds / none - 1) * 100);
            else
                std::printf(" %14.1f %7s", rate, "");
            if (full && none > 0 && !commands)
                worstFull = std::max(worstFull, t.seconds / none - 1);
            if (commands && m == 2)
                commandRate = rate;
            if (commands && m == 3)
                commandIncludeRate = rate;
            if (!t.ok)
                std::printf(" (failed)");
        }
        std::printf("\n");
    }
    for (const Case &c : cases)
        std::remove(c.path.c_str());
    rmdir(dir.c_str());

    auto rate = [&](const char *name) {
        const Result *r = Find(results, name);
        return r ? MegabytesPerSecond(r->bytes, r->cold.seconds) : 0;
    };
    auto ratio = [&](const char *big, const char *small) {
        const Result *b = Find(results, big), *s = Find(results, small);
        return b && s && s->cold.seconds > 0 ? b->cold.seconds / s->cold.seconds : 0;
    };
    const Result *largest = Find(results, "mixed 1,040,000 lines");
    std::printf("\ntargets (cold, one fresh process per file):\n");
    Check("mixed 52,000 lines", rate("mixed 52,000 lines"), 60, false, "MB/s");
    Check("mixed 1,040,000 lines", rate("mixed 1,040,000 lines"), 60, false, "MB/s");
    Check("one routine, 200,000 statements", rate("one routine, 200,000 statements"), 60, false, "MB/s");
    Check("50,000 routines", rate("50,000 routines"), 60, false, "MB/s");
    if (largest && largest->lines)
        Check("peak resident memory at 1,040,000 lines", largest->cold.peakKilobytes * 1024.0 / largest->lines,
              350, true, "B/line");
    Check("time of 1,040,000 lines / 104,000 lines", ratio("mixed 1,040,000 lines", "mixed 104,000 lines"), 11,
          true, "");
    Check("time of 200,000 statements / 20,000 statements",
          ratio("one routine, 200,000 statements", "one routine, 20,000 statements"), 11, true, "");
    Check("time of 50,000 routines / 5,000 routines", ratio("50,000 routines", "5,000 routines"), 11, true, "");
    Check("--pp=full over --pp=none, the most on a corpus", worstFull * 100, 15, true, "%");
    if (commandRate > 0)
        Check("standard commands, --pp=full", commandRate, 50, false, "MB/s");
    if (!include.empty())
        Check("standard commands, --pp=full --no-std --include", commandIncludeRate, 50, false, "MB/s");
    if (!allRan)
        std::printf("\nsome runs of the command failed: the figures above are not valid\n");
    return allRan ? 0 : 1;
}
