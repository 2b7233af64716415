// Syntax graph: appending to next and left chains must stay constant time
// per item, so the time per append is flat from 10,000 to 1,000,000 items.
#include <vector>

#include "bench.h"
#include "lyngraph.h"

namespace {

const size_t kSizes[] = {10000, 100000, 1000000};

LData At(int line) { return LData{0, 0, line, line, 0}; }

// One chain of n identifier nodes, each appended to the first.
template <typename AppendFn>
void TimeChain(lynbench::Run &run, AppendFn append)
{
    static char name[] = "x";
    for (size_t n : kSizes) {
        _sgraph *g = Sgraph(static_cast<unsigned>(n + 1));
        std::vector<uint32_t> nodes(n);
        for (size_t i = 0; i < n; ++i)
            nodes[i] = SnodeIdentifier(g, name, At(static_cast<int>(i)));
        lynbench::Timer t;
        for (size_t i = 1; i < n; ++i)
            append(g, nodes[0], nodes[i]);
        run.Report(n, t.Seconds(), n - 1);
        SgraphDelete(g);
    }
}

// The front end's shape: routines appended to the first routine, each with
// its statements appended to its first statement; nodes made while timing.
void TimeRoutines(lynbench::Run &run, size_t routines, size_t statements)
{
    static char name[] = "f";
    _sgraph *g = Sgraph(13107);
    lynbench::Timer t;
    uint32_t first = 0;
    for (size_t r = 0; r < routines; ++r) {
        uint32_t routine = SnodeFunction(g, name, At(static_cast<int>(r)));
        uint32_t body = Snode(g, NK_RETURN, At(0));
        for (size_t s = 1; s < statements; ++s)
            SnodeAppendNext(g, body, SnodeExpression(g, SnodeNil(g, At(0)), At(0)));
        SnodeSetLeft(g, routine, body);
        if (first)
            SnodeAppendNext(g, first, routine);
        else
            first = routine;
    }
    run.Report(routines * statements, t.Seconds(), routines * statements);
    SgraphDelete(g);
}

}  // namespace

LYNRIR_BENCH(graph_append_next)
{
    TimeChain(run, [](_sgraph *g, uint32_t n, uint32_t x) { SnodeAppendNext(g, n, x); });
}

LYNRIR_BENCH(graph_append_left)
{
    TimeChain(run, [](_sgraph *g, uint32_t n, uint32_t x) { lynbench::KeepAlive(SnodeAppendLeft(g, n, x)); });
}

LYNRIR_BENCH(graph_long_routine)
{
    TimeRoutines(run, 1, 200000);  // one routine of 200,000 statements
}

LYNRIR_BENCH(graph_many_routines)
{
    TimeRoutines(run, 50000, 4);  // a file of 50,000 small routines
}
