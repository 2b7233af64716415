// From the rules to the minimal DFA: byte classes, subset construction,
// Moore partition refinement.
#include <algorithm>
#include <set>

#include "lexgen.h"

namespace lexgen {
namespace {

// Bytes 1..255 grouped by the sets of the automaton they belong to; two
// bytes of one class are never told apart by any edge. Class 0 is byte 0.
int ComputeClasses(const Nfa &nfa, uint8_t classOf[256], std::vector<int> &representative)
{
    // Collecting each distinct set once keeps the signatures short: a byte's signature has one bit
    // per set here.
    std::vector<CharSet> sets;
    for (const NfaState &s : nfa.states)
        if (s.on.any() && std::find(sets.begin(), sets.end(), s.on) == sets.end())
            sets.push_back(s.on);
    // Byte 0 stays out of this map, so no other byte can join class 0. With the sets [0-9] and
    // [a-z], byte 1 is in neither and opens class 1, '0' opens class 2 and 'a' class 3;
    // representative ends as {0, 1, '0', 'a'}.
    std::map<std::vector<bool>, int> bySignature;
    representative = {0};
    classOf[0] = 0;
    for (int c = 1; c < 256; ++c) {
        std::vector<bool> signature;
        for (const CharSet &s : sets)
            signature.push_back(s.test(c));
        auto [it, added] = bySignature.emplace(signature, static_cast<int>(representative.size()));
        if (added)
            representative.push_back(c);
        classOf[c] = static_cast<uint8_t>(it->second);
    }
    return static_cast<int>(representative.size());
}

// Extends set in place with every state reachable over epsilon edges, using a work stack. The
// final sort gives equal sets equal vectors, which Subsets needs for its keys. Duplicates passed
// in would stay, so callers pass each state once.
void Close(const Nfa &nfa, std::vector<int> &set)
{
    std::vector<bool> seen(nfa.states.size());
    std::vector<int> work = set;
    for (int s : set)
        seen[s] = true;
    while (!work.empty()) {
        int s = work.back();
        work.pop_back();
        for (int t : nfa.states[s].epsilon)
            if (!seen[t]) {
                seen[t] = true;
                set.push_back(t);
                work.push_back(t);
            }
    }
    std::sort(set.begin(), set.end());
}

// Numbers the NFA state sets in order of first sight; a set's position in sets is its DFA state
// number. Find adds unknown sets, so sets also serves as the work list of Determinise.
struct Subsets {
    std::vector<std::vector<int>> sets;
    std::map<std::vector<int>, int> index;
    int Find(const std::vector<int> &set)
    {
        auto [it, added] = index.emplace(set, static_cast<int>(sets.size()));
        if (added)
            sets.push_back(set);
        return it->second;
    }
};

// Adds one NFA start state per (start state, at line start) with epsilon
// edges to the fragments of the rules active there.
bool BuildNfa(const RuleFile &rules, Nfa &nfa, std::vector<int> &starts, std::string &error)
{
    std::vector<Fragment> fragments;
    for (const Rule &r : rules.rules) {
        Fragment f;
        if (!BuildPattern(nfa, r.pattern, rules.definitions, f, error)) {
            error = "rule " + r.name + ": " + error;
            return false;
        }
        // Build makes fresh states on every call, so this end state belongs to one rule and its
        // accept number is never overwritten by another's.
        nfa.states[f.end].accept = r.number;
        fragments.push_back(f);
    }
    for (size_t s = 0; s < rules.states.size(); ++s)
        for (int atLineStart = 0; atLineStart < 2; ++atLineStart) {
            int start = nfa.Add();
            for (size_t i = 0; i < rules.rules.size(); ++i) {
                const Rule &r = rules.rules[i];
                bool active = std::find(r.states.begin(), r.states.end(), static_cast<int>(s)) != r.states.end();
                // A rule with "^" joins the at-line-start variant alone; the other rules join
                // both. The fragments are shared by all start states, not copied.
                if (active && (atLineStart || !r.atLineStart))
                    nfa.states[start].epsilon.push_back(fragments[i].start);
            }
            // Pushed in the order normal, at line start, which gives the layout [2s], [2s+1] that
            // Dfa::start promises.
            starts.push_back(start);
        }
    return true;
}

struct RawDfa {
    std::vector<std::vector<int>> next;  // per state, per class
    std::vector<int> accept;
    std::vector<int> start;
};

// Subset construction: each DFA state is a closed set of NFA states, and one representative byte
// stands for its whole class when the edges are followed.
RawDfa Determinise(const Nfa &nfa, const std::vector<int> &starts, const std::vector<int> &representative)
{
    RawDfa d;
    Subsets subsets;
    subsets.Find({});  // the dead state is 0
    for (int s : starts) {
        std::vector<int> set{s};
        Close(nfa, set);
        d.start.push_back(subsets.Find(set));
    }
    const int classes = static_cast<int>(representative.size());
    // Goes by index and reads the size anew each round, because Find appends the sets discovered
    // on the way and may move the vector's storage.
    for (size_t i = 0; i < subsets.sets.size(); ++i) {
        std::vector<int> row(classes, 0);
        int accept = 0;
        for (int s : subsets.sets[i]) {
            int rule = nfa.states[s].accept;
            // The lowest rule number wins, so of two rules matching the same text the earlier in
            // the file is taken.
            if (rule && (!accept || rule < accept))
                accept = rule;
        }
        // Class 0 is skipped and keeps its 0, so byte 0 leads every state to the dead state.
        for (int k = 1; k < classes; ++k) {
            std::vector<int> target;
            for (int s : subsets.sets[i])
                if (nfa.states[s].on.test(representative[k]))
                    target.push_back(nfa.states[s].target);
            if (target.empty())
                continue;
            std::sort(target.begin(), target.end());
            // Several states may share a target; Close would keep the repeats, and the same set
            // would then get two numbers.
            target.erase(std::unique(target.begin(), target.end()), target.end());
            Close(nfa, target);
            row[k] = subsets.Find(target);  // may grow subsets.sets
        }
        d.next.push_back(row);
        d.accept.push_back(accept);
    }
    return d;
}

// Moore: start from "same accepted rule" and split blocks by the blocks of
// their successors until nothing splits. States that cannot reach an
// accepting state fall into the dead state's block.
std::vector<int> Minimise(const RawDfa &d)
{
    const size_t n = d.next.size();
    std::vector<int> block(n);
    // States accepting different rules start apart and are never merged, since each later
    // signature begins with the state's own block.
    for (size_t i = 0; i < n; ++i)
        block[i] = d.accept[i];
    size_t blocks = 0;
    for (;;) {
        std::map<std::vector<int>, int> bySignature;
        std::vector<int> refined(n);
        for (size_t i = 0; i < n; ++i) {
            std::vector<int> signature{block[i]};
            for (int t : d.next[i])
                signature.push_back(block[t]);
            auto it = bySignature.emplace(signature, static_cast<int>(bySignature.size())).first;
            refined[i] = it->second;
        }
        block = refined;
        // A round can only split blocks, so an unchanged count means an unchanged partition. The
        // count starts at 0, which makes the first comparison fail.
        if (bySignature.size() == blocks)
            return block;
        blocks = bySignature.size();
    }
}

}  // namespace

bool BuildDfa(const RuleFile &rules, Dfa &out, std::string &error)
{
    Nfa nfa;
    std::vector<int> starts;
    if (!BuildNfa(rules, nfa, starts, error))
        return false;
    std::vector<int> representative;
    out.classCount = ComputeClasses(nfa, out.classOf, representative);
    RawDfa raw = Determinise(nfa, starts, representative);
    std::vector<int> block = Minimise(raw);

    // Number the blocks: the dead state's block first, then the states that
    // accept nothing, then the accepting ones, so "accepts" is one compare.
    std::vector<int> number(raw.next.size(), -1);
    // The dead state is raw state 0. Its whole block gets number 0, so row 0 means no match can
    // follow.
    number[block[0]] = 0;
    int count = 1;
    for (int accepting = 0; accepting < 2; ++accepting) {
        if (accepting)
            out.firstAccepting = count;
        for (size_t i = 0; i < raw.next.size(); ++i)
            if (number[block[i]] < 0 && (raw.accept[i] != 0) == (accepting != 0))
                number[block[i]] = count++;
    }
    // A row number is state * classCount and must fit uint16_t, and a rule number must fit
    // uint8_t. With 40 classes, 1638 states pass (65520) and 1639 do not (65560).
    if (static_cast<long>(count) * out.classCount > 65535 || rules.rules.size() > 255) {
        error = "the automaton has " + std::to_string(count) + " states of " + std::to_string(out.classCount) +
                " classes and " + std::to_string(rules.rules.size()) +
                " rules; the tables hold 65535 state rows and 255 rules";
        return false;
    }
    out.next.assign(static_cast<size_t>(count) * out.classCount, 0);
    out.accept.assign(count, 0);
    // Raw states of one block write the same row more than once with equal values, because the
    // final partition gives them the same accepted rule and successor blocks.
    for (size_t i = 0; i < raw.next.size(); ++i) {
        int s = number[block[i]];
        out.accept[s] = static_cast<uint8_t>(raw.accept[i]);
        for (int k = 0; k < out.classCount; ++k)
            out.next[static_cast<size_t>(s) * out.classCount + k] =
                static_cast<uint16_t>(number[block[raw.next[i][k]]] * out.classCount);
    }
    // Appends in the order of BuildNfa's starts, so out.start has to be empty on entry for the
    // [2s], [2s+1] indexing to hold.
    for (int s : raw.start)
        out.start.push_back(static_cast<uint16_t>(number[block[s]] * out.classCount));
    return true;
}

}  // namespace lexgen
