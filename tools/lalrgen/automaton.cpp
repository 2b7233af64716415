// The LR(0) automaton, its LALR(1) lookaheads and the action table.
//
// Lookaheads follow the relations method: for every nonterminal transition
// (p, A), Read(p, A) is what can be shifted right after it, directly (DR) or
// across nullable nonterminals (reads); Follow(p, A) adds the Follow of each
// transition it "includes" (the A ends a rule of B, up to nullable symbols);
// a reduction's lookahead is the union of Follow over its "lookback"
// transitions. Both unions are solved by the digraph algorithm.
#include <algorithm>
#include <climits>
#include <map>

#include "lalrgen.h"

namespace lalrgen {

int State::Goto(int symbol) const
{
    const auto it = std::lower_bound(
        transitions.begin(), transitions.end(), symbol,
        [](const Transition &t, int s) { return t.symbol < s; });
    return it != transitions.end() && it->symbol == symbol ? it->target : -1;
}

namespace {

// Adds the items of every nonterminal that stands after a dot.
std::vector<Item> Closure(const Grammar &g, const std::vector<Item> &kernel,
                          std::vector<int> &addedStamp, int stamp)
{
    std::vector<Item> items = kernel;
    for (size_t i = 0; i < items.size(); ++i) {
        const Rule &rule = g.rules[items[i].rule];
        if (items[i].dot >= int(rule.rhs.size())) continue;
        const int next = rule.rhs[items[i].dot];
        if (g.IsTerminal(next)) continue;
        const int a = g.NonterminalNumber(next);
        if (addedStamp[a] == stamp) continue;
        addedStamp[a] = stamp;
        for (int r : g.rulesOf[a]) items.push_back({r, 0});
    }
    return items;
}

}  // namespace

Automaton BuildLr0Automaton(const Grammar &g)
{
    Automaton automaton;
    std::map<std::vector<Item>, int> stateOf;
    std::vector<int> addedStamp(g.NonterminalCount(), -1);
    const TermSet noLookahead(g.terminalCount);

    automaton.states.push_back(State{});
    automaton.states[0].kernel = {{0, 0}};
    stateOf[automaton.states[0].kernel] = 0;
    for (size_t s = 0; s < automaton.states.size(); ++s) {
        std::vector<Item> items = Closure(g, automaton.states[s].kernel, addedStamp, int(s));
        // Successor kernels, by the symbol after the dot; symbols in index order.
        std::map<int, std::vector<Item>> successors;
        std::vector<Reduction> reductions;
        for (const Item &item : items) {
            const Rule &rule = g.rules[item.rule];
            if (item.dot == int(rule.rhs.size())) {
                reductions.push_back({item.rule, noLookahead});
                continue;
            }
            const int next = rule.rhs[item.dot];
            if (next == kEndToken) {
                automaton.acceptState = int(s);  // END_OF_INPUT accepts; no state after it
                continue;
            }
            successors[next].push_back({item.rule, item.dot + 1});
        }
        std::sort(reductions.begin(), reductions.end(),
                  [](const Reduction &a, const Reduction &b) { return a.rule < b.rule; });
        std::vector<Transition> transitions;
        for (auto &[symbol, kernel] : successors) {
            std::sort(kernel.begin(), kernel.end());
            const auto [it, added] = stateOf.emplace(kernel, int(automaton.states.size()));
            if (added) {
                automaton.states.push_back(State{});
                automaton.states.back().kernel = kernel;
                automaton.states.back().accessingSymbol = symbol;
            }
            transitions.push_back({symbol, it->second});
        }
        State &state = automaton.states[s];
        state.items = std::move(items);
        state.transitions = std::move(transitions);
        state.reductions = std::move(reductions);
    }
    return automaton;
}

namespace {

// F(x) = F'(x) united with F(y) for every y with x R y, in place. The
// members of a strongly connected component end with the same set.
class Digraph {
public:
    Digraph(const std::vector<std::vector<int>> &relation, std::vector<TermSet> &sets)
        : relation_(relation), sets_(sets), depth_(relation.size(), 0)
    {
        for (size_t x = 0; x < relation.size(); ++x) {
            if (depth_[x] == 0) Traverse(int(x));
        }
    }

private:
    void Traverse(int x)
    {
        stack_.push_back(x);
        const int d = int(stack_.size());
        depth_[x] = d;
        for (int y : relation_[x]) {
            if (depth_[y] == 0) Traverse(y);
            depth_[x] = std::min(depth_[x], depth_[y]);
            sets_[x].Union(sets_[y]);
        }
        if (depth_[x] != d) return;
        for (;;) {
            const int top = stack_.back();
            stack_.pop_back();
            depth_[top] = INT_MAX;
            if (top == x) break;
            sets_[top] = sets_[x];
        }
    }

    const std::vector<std::vector<int>> &relation_;
    std::vector<TermSet> &sets_;
    std::vector<int> depth_;
    std::vector<int> stack_;
};

struct NonterminalTransition {
    int from = 0;
    int symbol = 0;
    int to = 0;
};

// Numbers the nonterminal transitions; index[state] maps symbol to number.
std::vector<NonterminalTransition> NumberTransitions(const Grammar &g, const Automaton &a,
                                                     std::vector<std::map<int, int>> &index)
{
    std::vector<NonterminalTransition> transitions;
    index.assign(a.states.size(), {});
    for (int s = 0; s < int(a.states.size()); ++s) {
        for (const Transition &t : a.states[s].transitions) {
            if (g.IsTerminal(t.symbol)) continue;
            index[s][t.symbol] = int(transitions.size());
            transitions.push_back({s, t.symbol, t.target});
        }
    }
    return transitions;
}

// Whether rhs[from..] derives the empty string.
bool NullableFrom(const Grammar &g, const Rule &rule, size_t from)
{
    return std::all_of(rule.rhs.begin() + from, rule.rhs.end(),
                       [&](int s) { return g.nullable[s]; });
}

}  // namespace

void ComputeLalrLookaheads(const Grammar &g, Automaton &a)
{
    std::vector<std::map<int, int>> index;
    const std::vector<NonterminalTransition> nt = NumberTransitions(g, a, index);

    // DR and reads.
    std::vector<TermSet> follow(nt.size(), TermSet(g.terminalCount));
    std::vector<std::vector<int>> reads(nt.size());
    for (size_t i = 0; i < nt.size(); ++i) {
        for (const Item &item : a.states[nt[i].to].items) {
            const Rule &rule = g.rules[item.rule];
            if (item.dot == int(rule.rhs.size())) continue;
            const int next = rule.rhs[item.dot];
            if (g.IsTerminal(next)) {
                follow[i].Add(next);
            } else if (g.nullable[next]) {
                reads[i].push_back(index[nt[i].to].at(next));
            }
        }
    }
    Digraph(reads, follow);

    // includes and lookback: walk each rule of B from every (p, B).
    struct Lookback {
        int state, reduction, transition;
    };
    std::vector<Lookback> lookbacks;
    std::vector<std::vector<int>> includes(nt.size());
    for (size_t j = 0; j < nt.size(); ++j) {
        for (int r : g.rulesOf[g.NonterminalNumber(nt[j].symbol)]) {
            const Rule &rule = g.rules[r];
            int s = nt[j].from;
            for (size_t k = 0; k < rule.rhs.size(); ++k) {
                const int x = rule.rhs[k];
                if (!g.IsTerminal(x) && NullableFrom(g, rule, k + 1)) {
                    includes[index[s].at(x)].push_back(int(j));
                }
                s = a.states[s].Goto(x);
            }
            const std::vector<Reduction> &reductions = a.states[s].reductions;
            const auto it = std::find_if(reductions.begin(), reductions.end(),
                                         [&](const Reduction &red) { return red.rule == r; });
            lookbacks.push_back({s, int(it - reductions.begin()), int(j)});
        }
    }
    Digraph(includes, follow);

    for (const Lookback &lb : lookbacks) {
        a.states[lb.state].reductions[lb.reduction].lookahead.Union(follow[lb.transition]);
    }
}

namespace {

// Resolves one (state, terminal) cell and records its conflict, if any.
void ResolveCell(const Automaton &a, int s, int t, ActionTable &table)
{
    const State &state = a.states[s];
    Action &action = table.actions[size_t(s) * table.terminalCount + t];
    if (t == kEndToken && s == a.acceptState) {
        action = {ActionKind::Accept, 0};
    } else if (const int target = state.Goto(t); target >= 0) {
        action = {ActionKind::Shift, target};
    }
    std::vector<int> rules;
    for (const Reduction &red : state.reductions) {
        if (red.lookahead.Has(t)) rules.push_back(red.rule);
    }
    if (rules.empty()) return;
    if (action.kind != ActionKind::Error) {  // a shift (or accept) wins
        table.conflicts.push_back({s, t, true, action.value, rules});
        ++table.shiftReduceCount;
        return;
    }
    action = {ActionKind::Reduce, rules[0]};  // the rule listed first wins
    if (rules.size() > 1) {
        table.conflicts.push_back({s, t, false, rules[0], {rules.begin() + 1, rules.end()}});
        table.reduceReduceCount += int(rules.size()) - 1;
    }
}

}  // namespace

ActionTable BuildActionTable(const Grammar &g, const Automaton &a)
{
    ActionTable table;
    table.terminalCount = g.terminalCount;
    table.actions.assign(a.states.size() * g.terminalCount, Action{});
    std::vector<bool> reduced(g.rules.size(), false);
    for (int s = 0; s < int(a.states.size()); ++s) {
        for (int t = 0; t < g.terminalCount; ++t) {
            ResolveCell(a, s, t, table);
            const Action &action = table.At(s, t);
            if (action.kind == ActionKind::Reduce) reduced[action.value] = true;
        }
    }
    for (int r = 1; r < int(g.rules.size()); ++r) {
        if (!reduced[r]) table.neverReduced.push_back(r);
    }
    return table;
}

}  // namespace lalrgen
