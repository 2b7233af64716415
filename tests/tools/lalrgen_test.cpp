// The parse-table generator on small grammars with known automata.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "lalrgen.h"
#include "lalrgen_test_support.h"

namespace {

using lalrgen::ActionKind;
using lalrgen_test::Generate;
using lalrgen_test::SymbolNamed;

// Runs the parse-table generator on small grammars given as text and compares the results with
// known values: state and conflict counts, lookaheads, conflict winners, packed tables and the
// runtime tables that skip unit rules. One parameterized suite covers whole grammars and another
// covers malformed input that must be refused with a single error. Single tests then look closely
// at one grammar each. Several of them pick their grammar by its position in kGrammars, so new
// grammars belong at the end of that list.
struct GrammarCase {
    const char *name;
    const char *tokens;
    const char *rules;
    int states;
    int shiftReduce;
    int reduceReduce;
};

// Known results: LR(0) state counts (the accept state included, no state
// after END_OF_INPUT) and LALR(1) conflict counts.
const GrammarCase kGrammars[] = {
    {"expression grammar: 12 LR(0) states, LALR(1) without conflicts",
     "TOKEN(257, ID)\n",
     "1 e: e \"+\" t\n2 e: t\n3 t: t \"*\" f\n4 t: f\n5 f: \"(\" e \")\"\n6 f: ID\n",
     12, 0, 0},
    {"L = R grammar: LALR(1) but not SLR(1) (SLR conflicts on '=')",
     "TOKEN(257, ID)\n",
     "1 s: l \"=\" r\n2 s: r\n3 l: \"*\" r\n4 l: ID\n5 r: l\n",
     10, 0, 0},
    {"A a | b A c | d c | b d a: LALR(1) but not SLR(1) (two SLR conflicts)",
     "TOKEN(257, A)\nTOKEN(258, B)\nTOKEN(259, C)\nTOKEN(260, D)\n",
     "1 s: x A\n2 s: B x C\n3 s: D C\n4 s: B D A\n5 x: D\n",
     11, 0, 0},
    {"dangling else: one shift/reduce conflict",
     "TOKEN(257, IF)\nTOKEN(258, THEN)\nTOKEN(259, ELSE)\nTOKEN(260, X)\nTOKEN(261, COND)\n",
     "1 s: IF e THEN s\n2 s: IF e THEN s ELSE s\n3 s: X\n4 e: COND\n",
     10, 1, 0},
    {"LR(1) but not LALR(1): merged states give two reduce/reduce conflicts",
     "TOKEN(257, A)\nTOKEN(258, B)\nTOKEN(259, C)\nTOKEN(260, D)\nTOKEN(261, E)\n",
     "1 s: A x D\n2 s: B y D\n3 s: A y E\n4 s: B x E\n5 x: C\n6 y: C\n",
     13, 0, 2},
    {"two rules for one word: one reduce/reduce conflict",
     "TOKEN(257, X)\n",
     "1 s: a\n2 s: b\n3 a: X\n4 b: X\n",
     5, 0, 1},
    {"nullable symbols between a reduction and its lookahead (reads and includes)",
     "TOKEN(257, A)\nTOKEN(258, B)\nTOKEN(259, C)\nTOKEN(260, D)\n",
     "1 s: p q r\n2 p: (empty)\n3 p: A\n4 q: (empty)\n5 q: B\n6 r: (empty)\n7 r: C\n8 s: D p C\n",
     11, 0, 0},
};

// GoogleTest finds this overload by argument type and prints the descriptive name when a case
// fails, instead of the raw contents of the struct.
void PrintTo(const GrammarCase &c, std::ostream *out) { *out << c.name; }

// The fixture holds no state; each grammar is generated afresh inside the test body.
class GeneratorOnGrammar : public testing::TestWithParam<GrammarCase> {};

TEST_P(GeneratorOnGrammar, GivesTheKnownAutomatonAndExactLookaheads)
{
    const GrammarCase &c = GetParam();
    const lalrgen::Generated gen = Generate(c.rules, c.tokens);
    EXPECT_EQ(int(gen.automaton.states.size()), c.states);
    EXPECT_EQ(gen.actions.shiftReduceCount, c.shiftReduce);
    EXPECT_EQ(gen.actions.reduceReduceCount, c.reduceReduce);
    // The counts alone would miss a wrong lookahead that causes no conflict, so each reduction's
    // set is also compared with a separately computed one.
    lalrgen_test::ExpectReferenceLookaheads(gen);
    // Generate also fails if any packed entry decodes differently from the automaton.
}

INSTANTIATE_TEST_SUITE_P(Textbook, GeneratorOnGrammar, testing::ValuesIn(kGrammars),
                         [](const testing::TestParamInfo<GrammarCase> &info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, which rules out the descriptive ones. The index stands in:
                             // the dangling else is Grammar3.
                             return "Grammar" + std::to_string(info.index);
                         });

TEST(GeneratorConflicts, ShiftWinsTheDanglingElse)
{
    // Index 3 is the dangling-else grammar.
    const lalrgen::Generated gen = Generate(kGrammars[3].rules, kGrammars[3].tokens);
    ASSERT_EQ(gen.actions.conflicts.size(), 1u);
    const lalrgen::Conflict &c = gen.actions.conflicts[0];
    const int elseSymbol = SymbolNamed(gen.grammar, "ELSE");
    EXPECT_TRUE(c.shiftReduce);
    EXPECT_EQ(c.terminal, elseSymbol);
    // After IF e THEN s with ELSE next, the parser could reduce by rule 1 or shift for rule 2. The
    // shift wins, so rule 1 is the single loser.
    EXPECT_EQ(c.losers, std::vector<int>{1});  // s: IF e THEN s
    const lalrgen::Action &action = gen.actions.At(c.state, elseSymbol);
    EXPECT_EQ(action.kind, ActionKind::Shift);
    // The unpacked actions are indexed by symbol number, while the packed tables are looked up by
    // token number, hence the conversion through symbols[].token.
    EXPECT_EQ(gen.tables.ShiftTarget(c.state, gen.grammar.symbols[elseSymbol].token), action.value);
    // The else binds to the nearest IF: the shifted state continues rule 2.
    EXPECT_EQ(gen.automaton.states[action.value].kernel, (std::vector<lalrgen::Item>{{2, 5}}));
}

TEST(GeneratorConflicts, FirstListedRuleWinsAReduceReduce)
{
    // Index 4 is the grammar that is LR(1) but not LALR(1). "A C" and "B C" reach one merged state
    // holding both x: C and y: C, each with lookaheads D and E, which gives one conflict on D and
    // one on E.
    const lalrgen::Generated gen = Generate(kGrammars[4].rules, kGrammars[4].tokens);
    ASSERT_EQ(gen.actions.conflicts.size(), 2u);
    for (const lalrgen::Conflict &c : gen.actions.conflicts) {
        EXPECT_FALSE(c.shiftReduce);
        EXPECT_EQ(c.winner, 5);
        EXPECT_EQ(c.losers, std::vector<int>{6});
        // The packed table must give the winner too: rule 5 for either lookahead.
        EXPECT_EQ(gen.tables.DefaultAction(c.state, gen.grammar.symbols[c.terminal].token), 5);
    }
}

// The packed form: the accept sits in the exception list, a state's single
// reduction is its default even beside shifts, and states without shifts
// are flagged.
TEST(GeneratorTables, UseDefaultsAndTheExceptionList)
{
    const lalrgen::Generated gen = Generate(kGrammars[0].rules, kGrammars[0].tokens);
    const lalrgen::PackedTables &t = gen.tables;
    const int acceptState = gen.automaton.acceptState;
    EXPECT_EQ(t.def[acceptState], lalrgen::kExceptionList);
    EXPECT_EQ(t.DefaultAction(acceptState, lalrgen::kEndToken), lalrgen::kAcceptAction);
    EXPECT_EQ(t.excaStates, 1);
    // In this yacc layout -1 and a state number open a block, token and action pairs follow, and
    // -2 introduces the action for all other tokens. Here token 0 accepts and anything else gets
    // 0, no reduction.
    EXPECT_EQ(t.exca, (std::vector<int>{-1, acceptState, 0, -1, -2, 0}));
    for (size_t s = 0; s < gen.automaton.states.size(); ++s) {
        const lalrgen::State &state = gen.automaton.states[s];
        // Only terminals count as shifts. A state whose transitions are all on nonterminals has
        // gotos but must still be flagged.
        const bool hasShift = std::any_of(state.transitions.begin(), state.transitions.end(),
                                          [&](const lalrgen::Transition &tr) {
                                              return gen.grammar.IsTerminal(tr.symbol);
                                          });
        EXPECT_EQ(t.pact[s] <= lalrgen::kFlag, !hasShift) << "state " << s;
        // States with several reductions are left out, as this rule does not say which of them
        // becomes the default.
        if (state.reductions.size() == 1) {
            EXPECT_EQ(t.def[s], state.reductions[0].rule);
        }
    }
    // The state after t reduces e: t by default and shifts "*" for t: t . "*" f.
    const int afterT = gen.automaton.states[0].Goto(SymbolNamed(gen.grammar, "t"));
    EXPECT_GT(t.pact[afterT], lalrgen::kFlag);
    EXPECT_EQ(t.def[afterT], 2);
    // A state entered on a nonterminal records that nonterminal's number negated, which keeps it
    // apart from token numbers.
    EXPECT_EQ(t.chk[afterT], -gen.grammar.NonterminalNumber(SymbolNamed(gen.grammar, "t")));
    EXPECT_EQ(t.chk[0], lalrgen::kStartStateChk);
    // The left-hand nonterminal of each rule, by rule number: 0 for the accept rule, then e, t and
    // f as 1, 2 and 3, with two rules each.
    EXPECT_EQ(t.r1, (std::vector<int>{0, 1, 1, 2, 2, 3, 3}));
    // Right-hand side lengths: 3 for e "+" t, 1 for a single t. The accept rule has 2, the start
    // symbol and END_OF_INPUT.
    EXPECT_EQ(t.r2, (std::vector<int>{2, 3, 1, 3, 1, 3, 1}));
}

// One grammar that ReadGrammar must refuse. All cases share a token list that defines only ID, as
// 257.
struct BadGrammar {
    const char *rules;
    const char *message;  // part of the one error reported
};

// Each grammar must give exactly one error, so one mistake may not set off others. In the first
// row rule 3 is reported where 2 was expected, but the 4 after it is not, so counting goes on from
// the number read. The eleven-digit rule number does not fit a 32-bit int, yet the message must
// repeat it unchanged.
const BadGrammar kBadGrammars[] = {
    {"1 s: ID\n3 s: s ID\n4 s: ID ID\n", "test.txt:2: rule number 3 out of order; expected 2"},
    {"2 s: ID\n", "rule number 2 out of order; expected 1"},
    {"1 s: ID\n2 s: NOPE\n", "test.txt:2: unknown token NOPE"},
    {"1 s: ID t\n", "nonterminal t has no rules"},
    {"1 s: ID\n2 s:\n", "empty right-hand side must be written (empty)"},
    {"1 s: ID\n2 t: t ID\n", "nonterminal t derives no terminal string"},
    {"1 s: ID\n2 S: ID\n", "left-hand side S is not lower case"},
    {"1 s: ID END_OF_INPUT\n", "END_OF_INPUT cannot appear in a rule"},
    {"%start nothing\n1 s: ID\n", "start symbol nothing has no rules"},
    {"1 s: ID\n2 s: ID \"ab\"\n", "test.txt:2: cannot read this line"},
    {"1 s: error\n2 error: ID\n", "test.txt:2: nonterminal error is also a token"},
    {"99999999999 s: ID\n", "rule number 99999999999 out of order; expected 1"},
    {"%noaction 1 x\n1 s: ID\n", "test.txt:1: %noaction takes rule numbers, not 'x'"},
    {"1 s: ID\n%noaction 1 2\n", "test.txt:2: %noaction names rule 2, which does not exist"},
};

void PrintTo(const BadGrammar &c, std::ostream *out) { *out << c.message; }

class GeneratorRejects : public testing::TestWithParam<BadGrammar> {};

TEST_P(GeneratorRejects, WithAPositionedMessage)
{
    lalrgen::Grammar grammar;
    std::vector<std::string> errors;
    EXPECT_FALSE(lalrgen::ReadGrammar(GetParam().rules, "test.txt", "TOKEN(257, ID)\n", "test.def",
                                      grammar, errors));
    // ASSERT rather than EXPECT, because the next check reads errors[0].
    ASSERT_EQ(errors.size(), 1u) << errors.back();
    EXPECT_NE(errors[0].find(GetParam().message), std::string::npos) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(BadInput, GeneratorRejects, testing::ValuesIn(kBadGrammars));

// A chain of unit rules without an action ends where a token is shifted or
// a rule with an action reduced; without a lookahead, where one is needed.
TEST(GeneratorRuntimeTables, UnitChainsEndAtTheFirstShiftOrAction)
{
    // Rules 2 (e: t) and 4 (t: f) are the unit rules without an action; rules 1, 3 and 5 keep
    // theirs.
    const lalrgen::Generated gen = Generate(
        "%noaction 2 4\n1 e: e \"+\" t\n2 e: t\n3 t: t \"*\" f\n4 t: f\n5 f: ID\n", "TOKEN(257, ID)\n");
    const lalrgen::Grammar &g = gen.grammar;
    const lalrgen::PackedTables &t = gen.tables;
    const lalrgen::RuntimeTables &rt = gen.runtime;
    const int states = int(gen.automaton.states.size());
    const int e = g.NonterminalNumber(SymbolNamed(g, "e"));
    const int term = g.NonterminalNumber(SymbolNamed(g, "t"));
    const int f = g.NonterminalNumber(SymbolNamed(g, "f"));
    // Looks up where the parser ends after reducing to a nonterminal on top of state below. An
    // entry under the state count is the target state itself; a higher one, less the state count,
    // selects a row of unitChains. The row's column is the token's class, or 0 when no lookahead
    // has been read, which a negative token stands for here.
    auto end = [&](int below, int nonterminal, int token) {
        const int entry = rt.gotos[size_t(nonterminal) * states + below];
        if (entry < states) return entry;
        return rt.unitChains[entry - states][token < 0 ? 0 : rt.unitClass[token]];
    };
    const int afterE = t.Goto(0, e), afterT = t.Goto(0, term);
    // With "+" next, f becomes t by rule 4 and t becomes e by rule 2, so the chain ends after e.
    EXPECT_EQ(end(0, f, '+'), afterE);
    EXPECT_EQ(end(0, f, 0), afterE);
    EXPECT_EQ(end(0, f, 257), afterE);  // an ID there is an error found later
    // "*" can be shifted in the state after t, so the chain stops there, before e: t.
    EXPECT_EQ(end(0, f, '*'), afterT);
    EXPECT_EQ(end(0, f, -1), afterT);   // the state after t reads a lookahead
    EXPECT_EQ(end(0, term, '+'), afterE);
    EXPECT_EQ(end(0, e, '+'), afterE);  // no unit rule follows
    const int plus = t.ShiftTarget(afterE, '+');
    // plus is used as a state number below, so a missing shift has to end the test here.
    ASSERT_GE(plus, 0);
    EXPECT_EQ(end(plus, f, '+'), t.Goto(plus, term));  // e: e "+" t has an action
    EXPECT_EQ(end(plus, f, '*'), t.Goto(plus, term));
    ASSERT_EQ(rt.unitChains.size(), 3u);  // after f and after t from state 0, after f from "+"
    // One column for each token class, plus column 0 for the case without a lookahead.
    for (const std::vector<int> &row : rt.unitChains)
        EXPECT_EQ(row.size(), size_t(rt.unitClassCount) + 1);
}

TEST(GeneratorInput, TokenListFormat)
{
    lalrgen::Grammar grammar;
    std::vector<std::string> errors;
    // The list holds a comment, a blank line and one token. "(" needs no entry, since a quoted
    // character takes its own code as token number, and error may be used without being listed.
    EXPECT_TRUE(lalrgen::ReadGrammar("1 s: ID \"(\" error\n", "g", "// comment\n\nTOKEN(300, ID)\n",
                                     "t", grammar, errors));
    EXPECT_TRUE(errors.empty());
    // END_OF_INPUT, "(", error, ID: terminals by token number.
    ASSERT_EQ(grammar.terminalCount, 4);
    EXPECT_EQ(grammar.symbols[1].token, '(');
    EXPECT_EQ(grammar.symbols[2].name, "error");
    EXPECT_EQ(grammar.symbols[3].token, 300);
    EXPECT_FALSE(lalrgen::ReadGrammar("1 s: ID\n", "g", "TOKEN(300, ID)\nTOKEN(301 ID)\n", "t",
                                      grammar, errors));
    EXPECT_NE(errors.back().find("t:2: expected TOKEN(number, NAME)"), std::string::npos);
}

}  // namespace
