// A small benchmark registry. Each benchmark is a function that times its
// own work and reports it; LYNRIR_BENCH registers one at static
// initialisation, and bench_main.cpp runs all of them or those named on the
// command line.
//
//   LYNRIR_BENCH(graph_append_next)
//   {
//       for (size_t n : {10000, 100000}) {
//           ... set up ...
//           lynbench::Timer t;
//           ... work on n items ...
//           run.Report(n, t.Seconds(), n);
//       }
//   }
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace lynbench {

struct Measurement {
    std::string name;
    size_t size;      // the problem size the benchmark chose
    double seconds;   // time of the measured part
    size_t items;     // units of work done in that time
};

// What a benchmark function receives: its name and a place to report.
class Run {
public:
    explicit Run(std::string name) : name_(std::move(name)) {}
    void Report(size_t size, double seconds, size_t items);
    const std::vector<Measurement> &Results() const { return results_; }
    const std::string &Name() const { return name_; }

private:
    std::string name_;
    std::vector<Measurement> results_;
};

using Function = void (*)(Run &);

struct Entry {
    const char *name;
    Function function;
};

// Registered benchmarks in registration order.
std::vector<Entry> &Registry();
int Register(const char *name, Function function);

class Timer {
public:
    Timer() : start_(std::chrono::steady_clock::now()) {}
    double Seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

// Keeps the compiler from dropping work whose result is otherwise unused.
template <typename T>
inline void KeepAlive(const T &value)
{
    asm volatile("" : : "g"(&value) : "memory");
}

}  // namespace lynbench

#define LYNRIR_BENCH(name)                                                              \
    static void name(lynbench::Run &);                                                  \
    [[maybe_unused]] static const int name##_registered = lynbench::Register(#name, name); \
    static void name(lynbench::Run &run [[maybe_unused]])
