// FIRST and FOLLOW sets of every symbol, for the table of tokens after
// which an operand may come (the scanner reads "[" by it).
#include <algorithm>

#include "lalrgen.h"

namespace lalrgen {

std::vector<TermSet> FollowSets(const Grammar &g)
{
    const int symbols = int(g.symbols.size());
    std::vector<TermSet> first(symbols, TermSet(g.terminalCount));
    for (int t = 0; t < g.terminalCount; ++t) first[t].Add(t);
    for (bool grew = true; grew;) {
        grew = false;
        for (const Rule &rule : g.rules) {
            for (int s : rule.rhs) {
                grew |= first[rule.lhs].Union(first[s]);
                if (!g.nullable[s]) break;
            }
        }
    }
    std::vector<TermSet> follow(symbols, TermSet(g.terminalCount));
    for (bool grew = true; grew;) {
        grew = false;
        for (const Rule &rule : g.rules) {
            // What may follow the symbol at i: what begins the rest of the
            // rule, and what follows the rule when the rest may be empty.
            TermSet trailer = follow[rule.lhs];
            for (int i = int(rule.rhs.size()) - 1; i >= 0; --i) {
                const int s = rule.rhs[i];
                grew |= follow[s].Union(trailer);
                if (g.nullable[s]) {
                    trailer.Union(first[s]);
                } else {
                    trailer = first[s];
                }
            }
        }
    }
    return follow;
}

int MaxToken(const Grammar &g)
{
    int maxToken = 0;
    for (int t = 0; t < g.terminalCount; ++t) maxToken = std::max(maxToken, g.symbols[t].token);
    return maxToken;
}

std::vector<int> TokensFollowedBy(const Grammar &g, int symbol)
{
    std::vector<int> table(size_t(MaxToken(g)) + 1, 0);
    if (symbol < 0 || !g.IsTerminal(symbol)) return table;
    const std::vector<TermSet> follow = FollowSets(g);
    for (int t = 0; t < g.terminalCount; ++t) {
        if (follow[t].Has(symbol)) table[size_t(g.symbols[t].token)] = 1;
    }
    return table;
}

}  // namespace lalrgen
