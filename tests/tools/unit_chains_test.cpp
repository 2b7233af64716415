// The chains of unit reductions without an action that the engine takes in
// one step: the %noaction list is the rules no action group registers, and
// for every goto the automaton has and every lookahead the chain table ends
// where the plain engine, reducing rule by rule, ends.
#include <gtest/gtest.h>

#include <string>

#include "lalrgen.h"
#include "lalrgen_test_support.h"
#include "parser/actions.h"
#include "parser/engine_tables.h"

namespace {

const lalrgen::Generated &Project()
{
    static const lalrgen::Generated generated = lalrgen_test::GenerateProjectGrammar();
    return generated;
}

TEST(UnitChains, NoActionRulesAreTheRulesWithoutAnAction)
{
    const lalrgen::Grammar &g = Project().grammar;
    for (int r = 1; r < YYNRULES; ++r) {
        const bool withoutAction = ActionOf(r) == nullptr;
        EXPECT_EQ(g.rules[r].noAction, withoutAction) << "rule " << r << " " << yyrule_text[r];
        EXPECT_EQ(yyrule_noaction[r] == 1, withoutAction) << "rule " << r;
    }
}

// The plain engine from state, entered after a reduction from below: each
// unit reduction by a rule without an action while the lookahead (-1: none
// read) lets it reduce without reading or shifting.
int PlainFrom(int below, int state, int token)
{
    for (int steps = 0; steps < YYNNONTERMS; ++steps) {
        int rule = 0;
        if (token < 0) {
            if (ParseStateNeedsLookahead(state))
                break;
            rule = yydef[state];
        } else {
            if (ParseShiftTarget(state, token) >= 0)
                break;
            rule = ParseDefaultAction(state, token);
        }
        if (rule <= 0 || ParseRuleLength(rule) != 1 || ActionOf(rule) != nullptr)
            break;
        state = ParseGoto(below, ParseRuleLhs(rule));
    }
    return state;
}

// What the engine's goto entry gives for this lookahead.
int TableEnd(int below, int nonterminal, int token)
{
    const int entry = engine_tables::GotoRow(nonterminal)[below];
    return entry < YYNSTATES ? entry : engine_tables::UnitChainEnd(entry - YYNSTATES, token);
}

TEST(UnitChains, EndWhereThePlainEngineEnds)
{
    const lalrgen::Generated &gen = Project();
    const lalrgen::Grammar &g = gen.grammar;
    int chains = 0;
    for (int below = 0; below < YYNSTATES; ++below) {
        for (const lalrgen::Transition &tr : gen.automaton.states[below].transitions) {
            if (g.IsTerminal(tr.symbol))
                continue;
            const int a = g.NonterminalNumber(tr.symbol);
            ASSERT_EQ(engine_tables::Goto(below, a), tr.target);
            if (engine_tables::GotoRow(a)[below] >= YYNSTATES)
                ++chains;
            // Without a lookahead the chain stops where one is needed; the
            // engine reads it there and takes the chain by its class, which
            // must end where going on from there ends.
            const int first = ParseGoto(below, a);
            const int unread = TableEnd(below, a, -1);
            ASSERT_EQ(unread, PlainFrom(below, first, -1)) << "state " << below << ", " << g.Name(tr.symbol);
            for (int token = 0; token <= YYMAXTOKEN + 3; ++token) {
                const int end = TableEnd(below, a, token);
                ASSERT_EQ(end, PlainFrom(below, first, token))
                    << "state " << below << ", " << g.Name(tr.symbol) << ", token " << token;
                ASSERT_EQ(end, PlainFrom(below, unread, token))
                    << "state " << below << ", " << g.Name(tr.symbol) << ", token " << token;
            }
        }
    }
    // The expression grammar's precedence levels make most gotos chains.
    EXPECT_GT(chains, 1000);
}

}  // namespace
