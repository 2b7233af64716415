// User commands and translations (--pp=full): the time per token of a
// long statement whose calls a translation each rewrites, and of a line of
// commands (100,000 and 1,000,000 tokens), with 100 or 10,000 rules in
// force, should stay flat: a token is looked up once, among the rules
// that may begin with it.
#include <algorithm>
#include <string>

#include "bench.h"
#include "preprocess.h"

namespace {

std::string Rules(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        out += "#xtranslate Fn" + n + "(<x>) => Gn" + n + "(<x>)\n";
        out += "#xcommand CMD" + n + " <x> [TO <y>] => Do" + n + "(<x>, <y>)\n";
    }
    return out;
}

// A statement of about `tokens` tokens: calls joined by "+"; and a line of
// commands of as many.
std::string Statements(int rules, size_t tokens)
{
    std::string out = "x := Fn0(a)";
    for (size_t i = 1; i < tokens / 5; ++i)
        out += " + Fn" + std::to_string(i % static_cast<size_t>(rules)) + "(a)";
    out += "\nCMD0 0 TO x";
    for (size_t i = 1; i < tokens / 5; ++i)
        out += "; CMD" + std::to_string(i % static_cast<size_t>(rules)) + " " + std::to_string(i) + " TO x";
    return out + "\n";
}

double Best(const std::string &text, const pp::Options &options)
{
    double best = 1e300;
    for (int repeat = 0; repeat < 3; ++repeat) {
        lynbench::Timer t;
        pp::Result r = pp::Preprocess("bench.src", text, options);
        lynbench::KeepAlive(r);
        best = std::min(best, t.Seconds());
    }
    return best;
}

}  // namespace

// Size: the rules in force; items: the tokens of the statements, timed
// without the time the rules alone take.
LYNRIR_BENCH(pp_rules)
{
    pp::Options options;
    options.full = true;
    for (int rules : {100, 10000}) {
        const std::string defined = Rules(rules);
        const double alone = Best(defined, options);
        for (size_t tokens : {size_t{100000}, size_t{1000000}}) {
            const double all = Best(defined + Statements(rules, tokens), options);
            run.Report(static_cast<size_t>(rules), std::max(all - alone, 0.0), 2 * tokens);
        }
    }
}
