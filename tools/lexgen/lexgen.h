// lexgen: builds the scanner's matcher from an ordered rule list.
//
// The rule file names the start states, defines named patterns and lists
// the rules in priority order, each with its name and what it does. lexgen
// writes a named constant for every rule and the table that binds each rule
// to what it does; it turns every pattern into an NFA, joins
// the rules of each start state (and of its at-line-start variant), builds
// the DFA by subset construction, minimises it and writes the tables. A DFA
// state accepts with the lowest-numbered rule among its accepting NFA
// states, so a matcher that keeps the last accepting position gets longest
// match with ties going to the earlier rule.
#pragma once

#include <bitset>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lexgen {

using CharSet = std::bitset<256>;

// ---- Rule file ----

struct Rule {
    int number = 0;              // 1, 2, ... in file order
    std::string name;            // line_feeds
    std::vector<int> states;     // indices into RuleFile::states
    bool atLineStart = false;    // pattern began with "^"
    std::string pattern;         // the pattern text after "^"
    std::string form;            // what the rule does: the C++ after "=>"
    int line = 0;                // line in the rule file, for messages
};

struct RuleFile {
    std::vector<std::string> states;                  // start state names
    std::map<std::string, std::string> definitions;   // name -> pattern text
    std::vector<Rule> rules;
    std::string actionsHeader;                        // declares the forms and actions, as #include takes it
    std::string actionsNamespace;                     // in which the forms are looked up
};

// Reads rule file text (named `name` in messages); on failure sets error to
// "NAME:LINE: message" and returns false.
bool ReadRules(const std::string &text, const std::string &name, RuleFile &out, std::string &error);
// Reads the file; on failure prints the message and returns false.
bool ReadRuleFile(const std::string &path, RuleFile &out);

// The C++ constant of a rule: line_feeds -> kRuleLineFeeds.
std::string RuleConstant(const std::string &name);

// ---- NFA ----

// Thompson automaton: every state has epsilon edges and at most one edge on
// a set of bytes.
struct NfaState {
    std::vector<int> epsilon;
    CharSet on;        // empty: no byte edge
    int target = -1;   // target of the byte edge
    int accept = 0;    // rule number accepted here, 0 none
};

struct Nfa {
    std::vector<NfaState> states;
    int Add()
    {
        states.emplace_back();
        return static_cast<int>(states.size()) - 1;
    }
};

// Parses pattern (named patterns taken from defs) and adds its automaton to
// nfa; returns the fragment's start state, or -1 with error set.
struct Fragment {
    int start = -1;
    int end = -1;
};
bool BuildPattern(Nfa &nfa, const std::string &pattern,
                  const std::map<std::string, std::string> &defs, Fragment &out,
                  std::string &error);

// ---- DFA ----

// States are used by their row, state * classCount: a transition is
// next[row + class] and gives the next row, so the matcher multiplies
// nothing. Row 0 is the dead state; the accepting states come last.
struct Dfa {
    int classCount = 0;
    uint8_t classOf[256] = {};        // byte -> class; class 0 is byte 0 only
    std::vector<uint16_t> next;       // row + class -> row
    std::vector<uint8_t> accept;      // rule number per state, 0 none
    std::vector<uint16_t> start;      // rows; per start state s: [2s] normal, [2s+1] at line start
    int firstAccepting = 0;           // the first accepting state
};

// Builds the minimal DFA of the rules. Byte 0 gets class 0, on which every
// state dies: the scanner sees its end sentinel there and maps a NUL of the
// text to byte 1 itself. Returns false with error set when the automaton is
// too large for the tables.
bool BuildDfa(const RuleFile &rules, Dfa &out, std::string &error);

// The generated texts: the header (counts, the rules' constants, start
// states, table declarations), the DFA tables' source (which includes the
// header by the name given), and the rule table's source.
std::string HeaderText(const RuleFile &rules, const Dfa &dfa);
std::string DfaSourceText(const Dfa &dfa, const std::string &headerName);
std::string RuleTableText(const RuleFile &rules, const std::string &headerName);

// Writes the header, the DFA tables and the rule table.
bool WriteTables(const RuleFile &rules, const Dfa &dfa, const std::string &header,
                 const std::string &source, const std::string &ruleTable, std::string &error);

}  // namespace lexgen
