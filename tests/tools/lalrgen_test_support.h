// Helpers for the lalrgen tests: building a grammar from text, and an
// independent LALR(1) lookahead computation to check the generator against.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lalrgen.h"

namespace lalrgen_test {

using lalrgen::Automaton;
using lalrgen::Grammar;
using lalrgen::Item;
using lalrgen::Rule;
using lalrgen::TermSet;

inline std::string ReadText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the whole generator; fails the test on errors.
inline lalrgen::Generated Generate(const std::string &rules, const std::string &tokens)
{
    lalrgen::Generated generated;
    std::vector<std::string> errors;
    const bool ok = lalrgen::Generate(rules, "test.txt", tokens, "test.def", generated, errors);
    EXPECT_TRUE(ok);
    for (const std::string &error : errors) ADD_FAILURE() << error;
    return generated;
}

inline lalrgen::Generated GenerateProjectGrammar()
{
    return Generate(ReadText(LYNRIR_GRAMMAR_FILE), ReadText(LYNRIR_TOKENS_FILE));
}

inline int SymbolNamed(const Grammar &g, const std::string &name)
{
    for (int s = 0; s < int(g.symbols.size()); ++s) {
        if (g.symbols[s].name == name) return s;
    }
    ADD_FAILURE() << "no symbol " << name;
    return 0;
}

// FIRST sets of every symbol, by fixed point.
inline std::vector<TermSet> FirstSets(const Grammar &g)
{
    std::vector<TermSet> first(g.symbols.size(), TermSet(g.terminalCount));
    for (int t = 0; t < g.terminalCount; ++t) first[t].Add(t);
    for (bool changed = true; changed;) {
        changed = false;
        for (const Rule &rule : g.rules) {
            for (int s : rule.rhs) {
                changed |= first[rule.lhs].Union(first[s]);
                if (!g.nullable[s]) break;
            }
        }
    }
    return first;
}

// LALR(1) lookaheads by their definition, independent of the relations the
// generator uses: every item of every LR(0) state carries a lookahead set;
// closure passes FIRST(beta) (and, when beta is nullable, the item's own
// set) to the items it adds, a transition passes an item's set to the item
// it becomes; repeat until nothing grows. Result: by (state, rule) of each
// completed item.
inline std::map<std::pair<int, int>, TermSet> ReferenceLookaheads(const Grammar &g,
                                                                  const Automaton &a)
{
    struct Edge {
        int from, to;     // item numbers
        TermSet first;    // spontaneous lookaheads
        bool propagate;   // the source's own lookaheads pass too
    };
    std::vector<std::map<Item, int>> itemNumber(a.states.size());
    int itemCount = 0;
    for (size_t s = 0; s < a.states.size(); ++s) {
        for (const Item &item : a.states[s].items) itemNumber[s][item] = itemCount++;
    }
    const std::vector<TermSet> first = FirstSets(g);
    std::vector<Edge> edges;
    for (size_t s = 0; s < a.states.size(); ++s) {
        for (const Item &item : a.states[s].items) {
            const Rule &rule = g.rules[item.rule];
            if (item.dot == int(rule.rhs.size())) continue;
            const int from = itemNumber[s][item];
            const int next = rule.rhs[item.dot];
            const int target = a.states[s].Goto(next);
            if (target >= 0) {
                edges.push_back({from, itemNumber[target].at({item.rule, item.dot + 1}),
                                 TermSet(g.terminalCount), true});
            }
            if (g.IsTerminal(next)) continue;
            TermSet beta(g.terminalCount);
            bool nullable = true;
            for (size_t k = item.dot + 1; k < rule.rhs.size() && nullable; ++k) {
                beta.Union(first[rule.rhs[k]]);
                nullable = g.nullable[rule.rhs[k]];
            }
            for (int r : g.rulesOf[g.NonterminalNumber(next)]) {
                edges.push_back({from, itemNumber[s].at({r, 0}), beta, nullable});
            }
        }
    }
    std::vector<TermSet> la(itemCount, TermSet(g.terminalCount));
    for (bool changed = true; changed;) {
        changed = false;
        for (const Edge &e : edges) {
            changed |= la[e.to].Union(e.first);
            if (e.propagate) changed |= la[e.to].Union(la[e.from]);
        }
    }
    std::map<std::pair<int, int>, TermSet> result;
    for (size_t s = 0; s < a.states.size(); ++s) {
        for (const Item &item : a.states[s].items) {
            if (item.dot == int(g.rules[item.rule].rhs.size())) {
                result[{int(s), item.rule}] = la[itemNumber[s][item]];
            }
        }
    }
    return result;
}

// Compares every reduction's lookahead with the reference computation.
inline void ExpectReferenceLookaheads(const lalrgen::Generated &gen)
{
    const auto reference = ReferenceLookaheads(gen.grammar, gen.automaton);
    size_t reductions = 0;
    for (size_t s = 0; s < gen.automaton.states.size(); ++s) {
        for (const lalrgen::Reduction &red : gen.automaton.states[s].reductions) {
            ++reductions;
            const auto it = reference.find({int(s), red.rule});
            ASSERT_NE(it, reference.end());
            EXPECT_TRUE(it->second == red.lookahead)
                << "state " << s << ", rule " << gen.grammar.RuleText(red.rule);
        }
    }
    EXPECT_EQ(reductions, reference.size());
}

}  // namespace lalrgen_test
