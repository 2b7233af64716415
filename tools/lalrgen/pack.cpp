// The packed tables: default actions, the exception list, and the shift and
// goto rows packed into one yyact array.
//
// A shift row of state s puts its targets at yyact[yypact[s] + token]; a goto
// row of nonterminal A puts its default target at yyact[yypgo[A]] and the
// others at yyact[yypgo[A] + s + 1]. A lookup checks only the accessing
// symbol of the state it finds (yychk), so an entry of another row is
// rejected unless it was placed with the same base for the same symbol.
// Shift rows therefore get distinct bases unless they are identical; goto
// rows always differ in their default slot.
#include <algorithm>
#include <map>
#include <set>

#include "lalrgen.h"

namespace lalrgen {

int PackedTables::ShiftTarget(int state, int token) const
{
    int n = pact[state];
    if (n <= kFlag) return -1;
    n += token;
    if (n < 0 || n >= int(act.size())) return -1;
    const int target = act[n];
    return chk[target] == token ? target : -1;
}

int PackedTables::DefaultAction(int state, int token) const
{
    if (def[state] != kExceptionList) return def[state];
    size_t i = 0;
    while (i < exca.size() && !(exca[i] == -1 && exca[i + 1] == state)) i += 2;
    for (i += 2; i < exca.size() && exca[i] != -2 && exca[i] != token; i += 2) {
    }
    return i < exca.size() ? exca[i + 1] : 0;
}

int PackedTables::Goto(int stateBelow, int nonterminal) const
{
    const int base = pgo[nonterminal];
    const int g = base + stateBelow + 1;
    if (g < int(act.size()) && chk[act[g]] == -nonterminal) return act[g];
    return act[base];
}

namespace {

using Entries = std::vector<std::pair<int, int>>;  // (offset, value), by offset

struct Row {
    bool shift = false;  // a shift row of a state, else a goto row
    int owner = 0;       // state or nonterminal number
    Entries entries;
};

class Packer {
public:
    // Lowest base at which the row fits; identical shift rows share one.
    int Place(const Row &row)
    {
        if (row.shift) {
            const auto same = shiftRowBase_.find(row.entries);
            if (same != shiftRowBase_.end()) return same->second;
        }
        int base = -row.entries.front().first;
        while ((row.shift && shiftBases_.count(base)) || !Fits(base, row.entries)) ++base;
        for (const auto &[offset, value] : row.entries) Put(base + offset, value);
        if (row.shift) {
            shiftBases_.insert(base);
            shiftRowBase_.emplace(row.entries, base);
        }
        return base;
    }

    // yyact; free slots hold state 0, which no lookup accepts.
    std::vector<int> Act() const { return act_; }

private:
    bool Fits(int base, const Entries &entries) const
    {
        return std::none_of(entries.begin(), entries.end(), [&](const auto &e) {
            const size_t i = size_t(base + e.first);
            return i < used_.size() && used_[i];
        });
    }

    void Put(int index, int value)
    {
        if (size_t(index) >= used_.size()) {
            used_.resize(index + 1, false);
            act_.resize(index + 1, 0);
        }
        used_[index] = true;
        act_[index] = value;
    }

    std::vector<int> act_;
    std::vector<bool> used_;
    std::set<int> shiftBases_;
    std::map<Entries, int> shiftRowBase_;
};

Row ShiftRow(const Grammar &g, const ActionTable &actions, int s)
{
    Row row{true, s, {}};
    for (int t = 0; t < g.terminalCount; ++t) {
        const Action &action = actions.At(s, t);
        if (action.kind == ActionKind::Shift) row.entries.emplace_back(g.symbols[t].token, action.value);
    }
    return row;
}

// The most common target is the default, stored at offset 0.
Row GotoRow(const Grammar &g, const Automaton &a, int nonterminal)
{
    const int symbol = g.NonterminalSymbol(nonterminal);
    std::map<int, int> targetCount;
    std::vector<std::pair<int, int>> gotos;  // (state, target)
    for (int s = 0; s < int(a.states.size()); ++s) {
        const int target = a.states[s].Goto(symbol);
        if (target < 0) continue;
        gotos.emplace_back(s, target);
        ++targetCount[target];
    }
    Row row{false, nonterminal, {}};
    if (gotos.empty()) return row;
    const auto best = std::max_element(targetCount.begin(), targetCount.end(),
                                       [](const auto &x, const auto &y) { return x.second < y.second; });
    row.entries.emplace_back(0, best->first);
    for (const auto &[s, target] : gotos) {
        if (target != best->first) row.entries.emplace_back(s + 1, target);
    }
    return row;
}

// yydef and yyexca for one state. A state with one reduction uses it by
// default; one with several reductions, or the accept, lists all but the
// most frequent reduction in yyexca.
void DefaultActions(const Grammar &g, const Automaton &a, const ActionTable &actions, int s,
                    PackedTables &out)
{
    std::map<int, int> count;  // rule -> terminals it is reduced on
    for (int t = 0; t < g.terminalCount; ++t) {
        const Action &action = actions.At(s, t);
        if (action.kind == ActionKind::Reduce) ++count[action.value];
    }
    int best = 0;
    int bestCount = 0;
    for (const auto &[rule, n] : count) {
        if (n > bestCount) {
            best = rule;
            bestCount = n;
        }
    }
    out.defaultRule[s] = best;
    if (count.size() <= 1 && s != a.acceptState) {
        out.def[s] = best;
        return;
    }
    out.def[s] = kExceptionList;
    ++out.excaStates;
    out.exca.insert(out.exca.end(), {-1, s});
    for (int t = 0; t < g.terminalCount; ++t) {
        const Action &action = actions.At(s, t);
        if (action.kind == ActionKind::Accept) {
            out.exca.insert(out.exca.end(), {g.symbols[t].token, kAcceptAction});
        } else if (action.kind == ActionKind::Reduce && action.value != best) {
            out.exca.insert(out.exca.end(), {g.symbols[t].token, action.value});
        }
    }
    out.exca.insert(out.exca.end(), {-2, best});
}

int AccessingChk(const Grammar &g, const State &state)
{
    if (state.accessingSymbol < 0) return kStartStateChk;
    if (g.IsTerminal(state.accessingSymbol)) return g.symbols[state.accessingSymbol].token;
    return -g.NonterminalNumber(state.accessingSymbol);
}

}  // namespace

PackedTables PackTables(const Grammar &g, const Automaton &a, const ActionTable &actions)
{
    const int stateCount = int(a.states.size());
    PackedTables out;
    out.def.assign(stateCount, 0);
    out.defaultRule.assign(stateCount, 0);
    out.pact.assign(stateCount, kFlag);
    out.pgo.assign(g.NonterminalCount(), 0);
    for (int s = 0; s < stateCount; ++s) {
        DefaultActions(g, a, actions, s, out);
        out.chk.push_back(AccessingChk(g, a.states[s]));
    }
    for (const Rule &rule : g.rules) {
        out.r1.push_back(g.NonterminalNumber(rule.lhs));
        out.r2.push_back(int(rule.rhs.size()));
    }

    // Biggest rows first: they are hardest to fit once the array fills up.
    std::vector<Row> rows;
    for (int s = 0; s < stateCount; ++s) rows.push_back(ShiftRow(g, actions, s));
    for (int n = 1; n < g.NonterminalCount(); ++n) rows.push_back(GotoRow(g, a, n));
    std::stable_sort(rows.begin(), rows.end(), [](const Row &x, const Row &y) {
        return x.entries.size() > y.entries.size();
    });
    Packer packer;
    for (const Row &row : rows) {
        if (row.entries.empty()) continue;  // no shifts: yypact stays YYFLAG
        (row.shift ? out.pact : out.pgo)[row.owner] = packer.Place(row);
    }
    out.act = packer.Act();
    if (out.act.empty()) out.act.push_back(0);  // a grammar without shifts still gets a yyact
    return out;
}

std::vector<std::string> VerifyPackedTables(const Grammar &g, const Automaton &a,
                                            const ActionTable &actions, const PackedTables &tables)
{
    std::vector<std::string> errors;
    auto fail = [&](int s, const std::string &what, int got, int expected) {
        errors.push_back("state " + std::to_string(s) + ", " + what + ": packed tables give " +
                         std::to_string(got) + ", expected " + std::to_string(expected));
    };
    std::vector<int> terminalOf(g.symbols[g.terminalCount - 1].token + 1, -1);
    for (int t = 0; t < g.terminalCount; ++t) terminalOf[g.symbols[t].token] = t;

    for (int s = 0; s < int(a.states.size()); ++s) {
        for (int token = 0; token < int(terminalOf.size()); ++token) {
            const int t = terminalOf[token];
            const Action action = t >= 0 ? actions.At(s, t) : Action{};
            const std::string what = "token " + std::to_string(token);
            const int shift = tables.ShiftTarget(s, token);
            if (action.kind == ActionKind::Shift) {
                if (shift != action.value) fail(s, what + " shift", shift, action.value);
                continue;
            }
            if (shift != -1) fail(s, what + " shift", shift, -1);
            const int got = tables.DefaultAction(s, token);
            const int expected = action.kind == ActionKind::Reduce   ? action.value
                                 : action.kind == ActionKind::Accept ? kAcceptAction
                                                                     : tables.defaultRule[s];
            if (got != expected) fail(s, what + " default action", got, expected);
        }
        for (const Transition &tr : a.states[s].transitions) {
            if (g.IsTerminal(tr.symbol)) continue;
            const int got = tables.Goto(s, g.NonterminalNumber(tr.symbol));
            if (got != tr.target) fail(s, "goto on " + g.Name(tr.symbol), got, tr.target);
        }
    }
    return errors;
}

bool Generate(const std::string &grammarText, const std::string &grammarName,
              const std::string &tokensText, const std::string &tokensName, Generated &out,
              std::vector<std::string> &errors)
{
    if (!ReadGrammar(grammarText, grammarName, tokensText, tokensName, out.grammar, errors)) {
        return false;
    }
    out.automaton = BuildLr0Automaton(out.grammar);
    ComputeLalrLookaheads(out.grammar, out.automaton);
    out.actions = BuildActionTable(out.grammar, out.automaton);
    out.tables = PackTables(out.grammar, out.automaton, out.actions);
    std::vector<std::string> mismatches =
        VerifyPackedTables(out.grammar, out.automaton, out.actions, out.tables);
    errors.insert(errors.end(), mismatches.begin(), mismatches.end());
    if (!mismatches.empty()) return false;
    out.runtime = BuildRuntimeTables(out.grammar, out.automaton, out.tables);
    // The run-time tables hold states and chain rows in 16 bits, classes in 8.
    if (out.automaton.states.size() + out.runtime.unitChains.size() > 65535 || out.runtime.unitClassCount > 255 ||
        out.tables.exca.size() > 32767) {
        errors.push_back(grammarName + ": the automaton is too large for the engine's run-time tables");
        return false;
    }
    return true;
}

}  // namespace lalrgen
