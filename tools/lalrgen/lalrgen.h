// lalrgen: an LALR(1) parse-table generator.
//
// It reads a grammar (grammar.txt format) and a token list (tokens.def
// format), builds the LR(0) automaton, computes exact LALR(1) lookaheads by
// the relations method (DR, reads, includes, lookback), resolves
// shift/reduce conflicts by shifting and packs the tables in the classic
// form: yyact, yypact, yychk, yydef, yyexca, yypgo, yyr1, yyr2.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lalrgen {

constexpr int kEndToken = 0;         // END_OF_INPUT
constexpr int kErrorToken = 256;     // the grammar's error token
constexpr int kFlag = -1000;         // yypact of a state without shifts
constexpr int kStartStateChk = -1000;  // yychk of state 0, which no symbol enters
constexpr int kExceptionList = -2;   // yydef: consult yyexca
constexpr int kAcceptAction = -1;    // yyexca action: accept

// A set of terminals (symbol indices), as a bit vector.
class TermSet {
public:
    TermSet() = default;
    explicit TermSet(int size) : words_((size + 63) / 64, 0) {}

    void Add(int t) { words_[t >> 6] |= uint64_t{1} << (t & 63); }
    bool Has(int t) const { return (words_[t >> 6] >> (t & 63)) & 1; }
    // Adds every member of other; returns whether this set grew.
    bool Union(const TermSet &other);
    bool Empty() const;
    int Count() const;
    bool operator==(const TermSet &other) const = default;

private:
    std::vector<uint64_t> words_;
};

struct Symbol {
    std::string name;  // token name, quoted character, or nonterminal name
    int token = -1;    // terminals: the token number; nonterminals: -1
};

struct Rule {
    int lhs = 0;           // symbol index of a nonterminal
    std::vector<int> rhs;  // symbol indices
    int line = 0;          // line in the grammar file; 0 for the accept rule
    bool noAction = false;  // listed by %noaction: its value is $1, reducing does nothing else
};

// Symbols are numbered terminals first, in token-number order (so
// END_OF_INPUT is symbol 0), then the nonterminals: $accept, then the
// grammar's nonterminals in the order of their first rule. A nonterminal's
// number in the tables is its symbol index minus terminalCount: $accept is 0
// and the grammar's own nonterminals count from 1, so -A is never a token.
struct Grammar {
    std::vector<Symbol> symbols;
    int terminalCount = 0;
    int namedTokenCount = 0;  // terminals from the token list
    int charTokenCount = 0;   // single-character terminals the rules use
    std::vector<Rule> rules;  // rules[0] is $accept: start END_OF_INPUT
    std::vector<std::vector<int>> rulesOf;  // by nonterminal number
    std::vector<bool> nullable;             // by symbol index
    std::vector<std::string> unusedTokens;  // declared, used by no rule
    std::vector<std::string> unreachable;   // nonterminals not reachable from the start

    bool IsTerminal(int symbol) const { return symbol < terminalCount; }
    int NonterminalCount() const { return int(symbols.size()) - terminalCount; }
    int NonterminalNumber(int symbol) const { return symbol - terminalCount; }
    int NonterminalSymbol(int number) const { return number + terminalCount; }
    const std::string &Name(int symbol) const { return symbols[symbol].name; }
    // "lhs: a b c", or with dot >= 0 the item "lhs: a . b c".
    std::string RuleText(int rule, int dot = -1) const;
};

// Reads a grammar; names are used in messages ("grammar.txt:12: ...").
// Returns false and fills errors when the input is not a valid grammar.
bool ReadGrammar(const std::string &grammarText, const std::string &grammarName,
                 const std::string &tokensText, const std::string &tokensName,
                 Grammar &grammar, std::vector<std::string> &errors);

struct Item {
    int rule = 0;
    int dot = 0;
    auto operator<=>(const Item &) const = default;
};

struct Transition {
    int symbol = 0;
    int target = 0;
};

struct Reduction {
    int rule = 0;
    TermSet lookahead;
};

struct State {
    int accessingSymbol = -1;              // -1 for the start state
    std::vector<Item> kernel;              // sorted
    std::vector<Item> items;               // the closure, kernel first
    std::vector<Transition> transitions;   // sorted by symbol
    std::vector<Reduction> reductions;     // sorted by rule

    // The successor on symbol, or -1.
    int Goto(int symbol) const;
};

// The accept item $accept: start . END_OF_INPUT lives in acceptState; no
// state is built for the transition on END_OF_INPUT, which accepts.
struct Automaton {
    std::vector<State> states;
    int acceptState = -1;
};

Automaton BuildLr0Automaton(const Grammar &grammar);
// Fills the lookahead sets of every state's reductions.
void ComputeLalrLookaheads(const Grammar &grammar, Automaton &automaton);

enum class ActionKind : uint8_t { Error, Shift, Reduce, Accept };

struct Action {
    ActionKind kind = ActionKind::Error;
    int value = 0;  // Shift: target state; Reduce: rule
};

// One per (state, terminal) where a shift meets reductions, or where
// several reductions meet.
struct Conflict {
    int state = 0;
    int terminal = 0;            // symbol index
    bool shiftReduce = false;
    int winner = 0;              // shift target state, or the rule reduced
    std::vector<int> losers;     // rules whose reduction was dropped
};

struct ActionTable {
    int terminalCount = 0;
    std::vector<Action> actions;  // [state * terminalCount + terminal]
    std::vector<Conflict> conflicts;
    int shiftReduceCount = 0;
    int reduceReduceCount = 0;    // k - 1 for k competing reductions
    std::vector<int> neverReduced;  // rules no state reduces by

    const Action &At(int state, int terminal) const {
        return actions[size_t(state) * terminalCount + terminal];
    }
};

// Shift/reduce conflicts are resolved by shifting, reduce/reduce conflicts
// in favour of the rule listed first.
ActionTable BuildActionTable(const Grammar &grammar, const Automaton &automaton);

// The packed tables, with decoding functions that follow the parse engine.
struct PackedTables {
    std::vector<int> act, pact, chk, def, exca, pgo, r1, r2;
    std::vector<int> defaultRule;  // per state: the reduction used by default, 0 none
    int excaStates = 0;

    int ShiftTarget(int state, int token) const;    // target state or -1
    int DefaultAction(int state, int token) const;  // rule, 0 error, -1 accept
    int Goto(int stateBelow, int nonterminal) const;
};

PackedTables PackTables(const Grammar &grammar, const Automaton &automaton,
                        const ActionTable &actions);

// Decodes every shift, default action and goto of the packed tables and
// compares them with the unpacked ones; returns one message per mismatch.
std::vector<std::string> VerifyPackedTables(const Grammar &grammar, const Automaton &automaton,
                                            const ActionTable &actions,
                                            const PackedTables &tables);

// The tables the engine reads at run time (runtime_tables.cpp), decoded
// from the packed ones.
struct RuntimeTables {
    // [nonterminal * states + state below]: the state entered after a
    // reduction to the nonterminal; or, where unit rules without an action
    // may be reduced by next, the number of states plus a row of unitChains.
    std::vector<int> gotos;
    std::vector<int> exceptionStart;  // per state: where its pairs begin in exca, -1 none
    // By token number, up to the largest and then one for all above it: the
    // token's class, the column of a unit-chain row.
    std::vector<int> unitClass;
    int unitClassCount = 0;  // class 0 is no lookahead read
    // Per row: by class, the state where the chain of unit reductions ends;
    // then the plain goto (the state the chain starts in).
    std::vector<std::vector<int>> unitChains;
};

RuntimeTables BuildRuntimeTables(const Grammar &grammar, const Automaton &automaton,
                                 const PackedTables &tables);

// FOLLOW of every symbol: the terminals that may come right after it in a
// sentence (END_OF_INPUT after the start symbol).
std::vector<TermSet> FollowSets(const Grammar &grammar);
// By token number: 1 when the terminal symbol may come right after that
// token, else 0; the table spans every token number up to the largest.
std::vector<int> TokensFollowedBy(const Grammar &grammar, int symbol);

// The largest token number of the grammar's terminals.
int MaxToken(const Grammar &grammar);

struct Generated {
    Grammar grammar;
    Automaton automaton;
    ActionTable actions;
    PackedTables tables;
    RuntimeTables runtime;
    // The terminal that stands for an operand (--operand-token), or -1; the
    // tables say after which tokens it may come.
    int operandSymbol = -1;
};

// Reads the grammar and runs every step; false with errors on a bad grammar
// or if the packed tables do not decode to the automaton.
bool Generate(const std::string &grammarText, const std::string &grammarName,
              const std::string &tokensText, const std::string &tokensName,
              Generated &out, std::vector<std::string> &errors);

// Output files and reports.
std::string EmitHeader(const Generated &generated, const std::string &grammarName);
std::string EmitSource(const Generated &generated, const std::string &grammarName);
std::string SummaryReport(const Generated &generated);
std::string ConflictReport(const Generated &generated);
std::string StateReport(const Generated &generated);

}  // namespace lalrgen
