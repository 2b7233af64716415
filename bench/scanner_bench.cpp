// Scanner throughput: generated sources of several sizes (routines with
// declarations, loops, conditions, calls, strings and numbers) read token
// by token with yylex, no listing. Time per megabyte should stay flat.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench.h"
#include "corpus.h"
#include "driver/run_state.h"
#include "lexer/scanner.h"
#include "lyngraph.h"
#include "lynerr.h"

namespace {

const char *const kNames[] = {"nTotal", "cName", "aItems", "oCustomer", "nIndex", "lFound", "dStart",
                              "cAddress", "nAmount", "xValue", "hTable", "bAction"};
const char *const kCalls[] = {"Len", "Str", "SubStr", "AllTrim", "Upper", "Val", "Round", "AScan", "Eval", "Date"};

class SourceWriter {
public:
    explicit SourceWriter(unsigned seed) : rng_(seed) {}

    std::string Make(size_t size)
    {
        std::string out;
        out.reserve(size + 4096);
        for (int routine = 0; out.size() < size; ++routine)
            Routine(out, routine);
        return out;
    }

private:
    const char *Name() { return kNames[rng_() % std::size(kNames)]; }
    const char *Call() { return kCalls[rng_() % std::size(kCalls)]; }

    std::string Operand()
    {
        switch (rng_() % 6) {
        case 0: return std::to_string(rng_() % 10000);
        case 1: return std::to_string(rng_() % 100) + "." + std::to_string(rng_() % 100);
        case 2: return std::string("\"") + Name() + " of " + std::to_string(rng_() % 50) + "\"";
        case 3: return std::string(Call()) + "( " + Name() + " )";
        case 4: return std::string(Name()) + "[" + std::to_string(1 + rng_() % 9) + "]";
        default: return Name();
        }
    }

    std::string Expression()
    {
        static const char *const ops[] = {" + ", " - ", " * ", " / ", " == ", " <> ", " .AND. ", " >= "};
        std::string e = Operand();
        for (unsigned i = rng_() % 3; i > 0; --i)
            e += ops[rng_() % std::size(ops)] + Operand();
        return e;
    }

    void Routine(std::string &out, int n)
    {
        out += (n % 3 ? "FUNCTION Calc" : "STATIC PROCEDURE Show") + std::to_string(n) + "( nValue, cName )\n";
        out += "   LOCAL nTotal := 0, aItems := {}, cResult := ''\n";
        for (unsigned s = 4 + rng_() % 8; s > 0; --s)
            Statement(out, "   ");
        out += "   RETURN nTotal\n\n";
    }

    void Statement(std::string &out, const std::string &indent)
    {
        switch (rng_() % 5) {
        case 0:
            out += indent + "FOR nIndex := 1 TO Len( aItems )\n";
            out += indent + "   " + Name() + " += " + Expression() + "\n";
            out += indent + "NEXT\n";
            break;
        case 1:
            out += indent + "IF " + Expression() + "\n";
            out += indent + "   " + Name() + " := " + Expression() + "\n";
            out += indent + "ELSE\n";
            out += indent + "   " + Call() + "( " + Expression() + ", 'text' )\n";
            out += indent + "ENDIF\n";
            break;
        case 2:
            out += indent + "DO WHILE " + Name() + " < " + std::to_string(rng_() % 1000) + "\n";
            out += indent + "   " + Name() + "++\n";
            out += indent + "ENDDO\n";
            break;
        default:
            out += indent + Name() + " := " + Expression() + "\n";
            break;
        }
    }

    std::mt19937 rng_;
};

// Reads every token of text in a fresh run, as FrontEnd sets it up; answers
// the seconds the tokens took (the graph is made and released outside).
double ScanAll(std::string &text, long &tokens)
{
    _sgraph *g = Sgraph(13107);
    run.currentGraph = g;
    FinfoReplace("bench.src");
    _codebuf buf{text.data(), static_cast<uint32_t>(text.size())};
    ScannerSetInput(&buf);
    tokens = 0;
    lynbench::Timer t;
    while (yylex() != 0)
        ++tokens;
    double seconds = t.Seconds();
    FinfoRelease();
    run.currentGraph = nullptr;
    SgraphDelete(g);
    return seconds;
}

}  // namespace

// Items are bytes: "items/s" is bytes per second, "ns/item" ns per byte. A
// second line gives MB/s and tokens; the last the time per byte at the
// largest size against the smallest (1.0 is linear growth).
LYNRIR_BENCH(scanner_yylex)
{
    lynerr::SetOutput(nullptr);
    const double megabyte = 1024.0 * 1024.0;
    std::vector<double> perByte;
    for (int size : {1, 10, 50}) {
        std::string text = SourceWriter(12345u).Make(static_cast<size_t>(size * megabyte));
        long tokens = 0;
        ScanAll(text, tokens);  // warm up: tables, caches
        double best = 1e300;
        for (int repeat = 0; repeat < 5; ++repeat)
            best = std::min(best, ScanAll(text, tokens));
        run.Report(text.size(), best, text.size());
        std::printf("%-28s %10d MB %9.1f MB/s %12ld tokens %8.1f Mtokens/s\n", "  scanner_yylex", size,
                    static_cast<double>(text.size()) / megabyte / best, tokens, tokens / best / 1e6);
        perByte.push_back(best / static_cast<double>(text.size()));
    }
    std::printf("%-28s time per byte at 50 MB / at 1 MB: %.2f\n", "  scanner_yylex", perByte.back() / perByte.front());
}

// The denser code of the corpus generator (about 3.7 bytes a token), 50,000
// lines. Without aliases: no parser turns keywords back on after an alias
// arrow here, so every later word would be scanned with keywords off.
// Items are tokens: "ns/item" is the time per token.
LYNRIR_BENCH(scanner_corpus)
{
    lynerr::SetOutput(nullptr);
    std::string text = bench::MakeCorpus(50000, bench::CorpusShape::Mixed, 1, false);
    long tokens = 0;
    ScanAll(text, tokens);  // warm up
    double best = 1e300;
    for (int repeat = 0; repeat < 5; ++repeat)
        best = std::min(best, ScanAll(text, tokens));
    run.Report(text.size(), best, static_cast<size_t>(tokens));
    std::printf("%-28s %10zu bytes %9.1f MB/s %12ld tokens %8.1f ns/token\n", "  scanner_corpus", text.size(),
                static_cast<double>(text.size()) / (1024.0 * 1024.0) / best, tokens, best * 1e9 / tokens);
}
