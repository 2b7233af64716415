// Runs the registered benchmarks: all of them, or those whose names are given
// (a trailing "*" matches a prefix). "--list" prints the names.
#include <cstdio>
#include <cstring>
#include <string>

#include "bench.h"

namespace lynbench {

std::vector<Entry> &Registry()
{
    // A function-local static is built on the first call, so a registration made during another
    // source file's static initialisation finds the vector ready, whatever order the files are
    // initialised in.
    static std::vector<Entry> entries;
    return entries;
}

int Register(const char *name, Function function)
{
    Registry().push_back({name, function});
    // The count so far gives LYNRIR_BENCH a value to initialise its static int with, and that
    // initialisation is what makes the call happen before main.
    return static_cast<int>(Registry().size());
}

void Run::Report(size_t size, double seconds, size_t items)
{
    results_.push_back({name_, size, seconds, items});
    // With 10,000 items in 0.002 s this gives 200 ns per item and a rate of 5,000,000 items/s;
    // zero items or zero time print 0 instead of dividing by zero.
    double perItem = items ? seconds * 1e9 / static_cast<double>(items) : 0.0;
    double rate = seconds > 0 ? static_cast<double>(items) / seconds : 0.0;
    std::printf("%-28s %10zu %12.3f ms %14.0f items/s %10.2f ns/item\n", name_.c_str(), size, seconds * 1e3,
                rate, perItem);
    std::fflush(stdout);
}

}  // namespace lynbench

namespace {

bool Selected(const char *name, int argc, char **argv)
{
    if (argc < 2)
        return true;
    for (int i = 1; i < argc; ++i) {
        std::string pattern = argv[i];
        if (!pattern.empty() && pattern.back() == '*') {
            pattern.pop_back();
            // The star is already removed, so "graph*" compares five characters, and a lone "*"
            // compares none and matches every name.
            if (std::strncmp(name, pattern.c_str(), pattern.size()) == 0)
                return true;
        } else if (pattern == name) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    // Only a sole "--list" is the switch; next to other arguments it is matched as a name.
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const lynbench::Entry &e : lynbench::Registry())
            std::printf("%s\n", e.name);
        return 0;
    }
    std::vector<lynbench::Entry> chosen;
    for (const lynbench::Entry &e : lynbench::Registry())
        if (Selected(e.name, argc, argv))
            chosen.push_back(e);
    if (chosen.empty()) {
        std::fprintf(stderr, "lynrir-bench: no benchmark matches\n");
        return 2;
    }
    std::printf("%-28s %10s %15s %23s %18s\n", "benchmark", "size", "time", "rate", "per item");
    for (const lynbench::Entry &e : chosen) {
        lynbench::Run run(e.name);
        e.function(run);
    }
    return 0;
}
