// The tables the engine reads at run time, decoded from the packed ones so
// that every answer is theirs: every goto unpacked, each state's place in
// the exception list, and the chains of unit reductions without an action.
//
// After a reduction to A from the state `below`, the engine enters
// goto(below, A). If that state reduces by a unit rule B: A that has no
// action, the reduction pops the entry just pushed and enters
// goto(below, B), with nothing run and the value left as it is; and so on.
// Where such a chain can follow a goto, the table gives the state where it
// ends instead, by lookahead class: class 0 for no lookahead read (the chain
// goes as far as it does without one), then classes of tokens that every
// chain treats alike.
#include <algorithm>
#include <map>

#include "lalrgen.h"

namespace lalrgen {
namespace {

// The unit rule without an action that the engine reduces by in state s
// with this lookahead token (-1: none read yet), or 0 when it shifts,
// accepts, fails, reduces by another rule or must read a lookahead first.
int PlainUnitRule(const Grammar &g, const PackedTables &t, int s, int token)
{
    int rule = 0;
    if (token < 0) {
        if (t.pact[s] > kFlag || t.def[s] == kExceptionList) return 0;
        rule = t.def[s];
    } else {
        if (t.ShiftTarget(s, token) >= 0) return 0;
        rule = t.DefaultAction(s, token);
    }
    const bool unit = rule > 0 && g.rules[rule].rhs.size() == 1 && g.rules[rule].noAction;
    return unit ? rule : 0;
}

// The state where the chain from `first` (entered from `below`) ends.
int ChainEnd(const Grammar &g, const PackedTables &t, int below, int first, int token)
{
    int s = first;
    // A chain longer than the nonterminals are many would go round a cycle
    // of unit rules, which an LALR(1) grammar cannot have; stop anyway.
    for (int steps = 0; steps < g.NonterminalCount(); ++steps) {
        const int rule = PlainUnitRule(g, t, s, token);
        if (!rule) break;
        s = t.Goto(below, g.NonterminalNumber(g.rules[rule].lhs));
    }
    return s;
}

}  // namespace

RuntimeTables BuildRuntimeTables(const Grammar &g, const Automaton &a, const PackedTables &t)
{
    RuntimeTables out;
    const int stateCount = int(a.states.size());
    const int nonterminals = g.NonterminalCount();
    const int maxToken = MaxToken(g);
    // Tokens 0 to maxToken, then one for every number above (none of which
    // any state shifts or lists).
    const int tokenCount = maxToken + 2;

    out.exceptionStart.assign(stateCount, -1);
    for (size_t i = 0; i + 1 < t.exca.size(); i += 2) {
        if (t.exca[i] == -1 && t.exca[i + 1] >= 0 && t.exca[i + 1] < stateCount) out.exceptionStart[t.exca[i + 1]] = int(i) + 2;
    }

    // Every goto, and for the real ones the chain ends by token.
    struct Pair {
        int nonterminal, below, first;
        std::vector<int> ends;  // [0]: no lookahead; [1 + token]
    };
    std::vector<Pair> chains;
    out.gotos.assign(size_t(nonterminals) * stateCount, 0);
    for (int n = 1; n < nonterminals; ++n) {
        for (int below = 0; below < stateCount; ++below) {
            const int first = t.Goto(below, n);
            out.gotos[size_t(n) * stateCount + below] = first;
            if (a.states[below].Goto(g.NonterminalSymbol(n)) < 0) continue;  // never taken
            Pair p{n, below, first, std::vector<int>(tokenCount + 1)};
            bool moves = false;
            for (int token = -1; token < tokenCount; ++token) {
                p.ends[token + 1] = ChainEnd(g, t, below, first, token);
                moves |= p.ends[token + 1] != first;
            }
            if (moves) chains.push_back(std::move(p));
        }
    }

    // Tokens that end every chain in the same state share a class.
    std::map<std::vector<int>, int> classOf;
    out.unitClass.assign(tokenCount, 0);
    for (int token = 0; token < tokenCount; ++token) {
        std::vector<int> ends;
        for (const Pair &p : chains) ends.push_back(p.ends[token + 1]);
        out.unitClass[token] = classOf.emplace(ends, int(classOf.size()) + 1).first->second;
    }
    out.unitClassCount = int(classOf.size()) + 1;
    std::vector<int> representative(out.unitClassCount, -1);
    for (int token = tokenCount - 1; token >= 0; --token) representative[out.unitClass[token]] = token;

    // Rows: the end by class, then the plain goto; equal rows are shared.
    std::map<std::vector<int>, int> rowOf;
    for (const Pair &p : chains) {
        std::vector<int> row{p.ends[0]};
        for (int c = 1; c < out.unitClassCount; ++c) row.push_back(p.ends[representative[c] + 1]);
        row.push_back(p.first);
        const auto [it, added] = rowOf.emplace(row, int(out.unitChains.size()));
        if (added) out.unitChains.push_back(row);
        out.gotos[size_t(p.nonterminal) * stateCount + p.below] = stateCount + it->second;
    }
    return out;
}

}  // namespace lalrgen
