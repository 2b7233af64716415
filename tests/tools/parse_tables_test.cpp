// The generated parse tables of the front end's grammar, read through
// parser/parse_lookup.h as the engine reads them, against the automaton
// rebuilt from grammar.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "lalrgen.h"
#include "lalrgen_test_support.h"
#include "parser/parse_lookup.h"

namespace {

using lalrgen::ActionKind;

// The automaton rebuilt once for the whole file.
const lalrgen::Generated &Project()
{
    // Built on the first call and shared by the later ones, so the costly generation runs once.
    // Errors in it are recorded as failures of whichever test calls Project first.
    static const lalrgen::Generated generated = lalrgen_test::GenerateProjectGrammar();
    return generated;
}

// Copies a compiled array into a vector, so that comparing it with the generator's vector checks
// the length as well as the elements.
std::vector<int> Table(const int *begin, int size) { return {begin, begin + size}; }

TEST(ParseTables, HaveTheGrammarCounts)
{
    const lalrgen::Generated &gen = Project();
    // The numbers in this test are written out on purpose: a grammar change that moves any of them
    // shows up here and needs the new value entered.
    EXPECT_EQ(kParseStateCount, 707);
    EXPECT_EQ(kParseRuleCount, 386);  // rules 1 to 385 and the accept rule 0
    EXPECT_EQ(kParseNonterminalCount, 123);  // 122 nonterminals and $accept
    EXPECT_EQ(int(gen.automaton.states.size()), 707);
    EXPECT_EQ(gen.actions.shiftReduceCount, 35);
    EXPECT_EQ(gen.actions.reduceReduceCount, 0);
    EXPECT_EQ(YYNEXCA, 624);
    // The number of states whose default entry sends the lookup to the exception list.
    EXPECT_EQ(std::count(yydef, yydef + YYNSTATES, kParseExceptionList), 75);
    EXPECT_EQ(kParseErrorToken, 256);
    EXPECT_EQ(kParseFlag, -1000);
    // Only the nonterminal used by no rule is unreachable, so only its rules are never reduced.
    EXPECT_EQ(gen.grammar.unreachable, std::vector<std::string>{"unreferenced"});
    EXPECT_EQ(gen.actions.neverReduced, (std::vector<int>{319, 320}));
}

// The compiled tables are those of the current grammar.txt.
TEST(ParseTables, AreTheGeneratorsTablesForGrammarTxt)
{
    // The grammar is read when the test runs, while the yy arrays were compiled in. Changing
    // grammar.txt without regenerating the arrays therefore fails here.
    const lalrgen::PackedTables &t = Project().tables;
    EXPECT_EQ(Table(yyact, YYLAST), t.act);
    EXPECT_EQ(Table(yypact, YYNSTATES), t.pact);
    EXPECT_EQ(Table(yychk, YYNSTATES), t.chk);
    EXPECT_EQ(Table(yydef, YYNSTATES), t.def);
    EXPECT_EQ(Table(yyexca, YYNEXCA), t.exca);
    EXPECT_EQ(Table(yypgo, YYNNONTERMS), t.pgo);
    EXPECT_EQ(Table(yyr1, YYNRULES), t.r1);
    EXPECT_EQ(Table(yyr2, YYNRULES), t.r2);
    const lalrgen::Grammar &g = Project().grammar;
    for (int r = 0; r < YYNRULES; ++r) {
        EXPECT_EQ(yyrule_lhs[r], g.Name(g.rules[r].lhs));
        EXPECT_EQ(yyrule_text[r], g.RuleText(r));
        // The nonterminal number in yyr1 and the name stored for the rule are separate tables and
        // have to agree.
        EXPECT_STREQ(yynonterminal_name[yyr1[r]], yyrule_lhs[r]);
    }
    // These literal texts pin down some rule numbers. Readings and kInputs below refer to rules by
    // number only, so renumbering the grammar means updating them too.
    EXPECT_STREQ(yyrule_text[132], "assignment_statement: unary_expr EQ assign_expr");
    EXPECT_STREQ(yyrule_text[247], "primary: \"(\" expression_list \")\"");
    EXPECT_STREQ(yyrule_text[14], "local_mark: (empty)");
}

// Every state, every token number and every nonterminal, decoded from the
// packed tables, against the unpacked automaton.
TEST(ParseTables, DecodeToTheAutomaton)
{
    const lalrgen::Generated &gen = Project();
    const lalrgen::Grammar &g = gen.grammar;
    // Maps token numbers to terminals, with -1 where no terminal has the number. It has 256 + 130
    // = 386 entries, so token numbers in the grammar must stay below 386.
    std::vector<int> terminalOf(kParseErrorToken + 130, -1);
    for (int t = 0; t < g.terminalCount; ++t) terminalOf[g.symbols[t].token] = t;
    for (int s = 0; s < kParseStateCount; ++s) {
        const int fallback = gen.tables.defaultRule[s];
        for (int token = 0; token < int(terminalOf.size()); ++token) {
            const int t = terminalOf[token];
            // Numbers without a terminal are tested as well: the packed lookup must not take an
            // entry belonging to another state for theirs.
            const lalrgen::Action action = t >= 0 ? gen.actions.At(s, t) : lalrgen::Action{};
            SCOPED_TRACE("state " + std::to_string(s) + ", token " + std::to_string(token));
            if (action.kind == ActionKind::Shift) {
                EXPECT_EQ(ParseShiftTarget(s, token), action.value);
                continue;
            }
            EXPECT_EQ(ParseShiftTarget(s, token), -1);
            // Without a shift, a reduction or accept chosen for this token must come back as it
            // is. Any other token gets the state's default rule, even where it is an error, which
            // then surfaces after the reduction. A fallback of 0 means there is no default rule.
            const int expected = action.kind == ActionKind::Reduce   ? action.value
                                 : action.kind == ActionKind::Accept ? kParseAccept
                                                                     : fallback;
            EXPECT_EQ(ParseDefaultAction(s, token), expected);
        }
        // Starts at 1 because number 0 is $accept, which stands on no right-hand side and so has
        // no goto.
        for (int n = 1; n < kParseNonterminalCount; ++n) {
            const int target = gen.automaton.states[s].Goto(g.NonterminalSymbol(n));
            // Only gotos that exist in the automaton are compared; nothing is required of
            // ParseGoto for other pairs.
            if (target >= 0) {
                EXPECT_EQ(ParseGoto(s, n), target) << "state " << s << ", " << g.Name(g.NonterminalSymbol(n));
            }
        }
        if (fallback != 0) {
            // A default reduction is the state's only reduction, or its most frequent one.
            const auto &reductions = gen.automaton.states[s].reductions;
            EXPECT_TRUE(std::any_of(reductions.begin(), reductions.end(),
                                    [&](const lalrgen::Reduction &r) { return r.rule == fallback; }));
        }
    }
}

TEST(ParseTables, HaveExactLalrLookaheads)
{
    // Checks the sets themselves. The table comparisons above use the generator's own result on
    // both sides and could not reveal a wrong lookahead.
    lalrgen_test::ExpectReferenceLookaheads(Project());
}

// The readings the shift/reduce conflicts are resolved to. A conflict
// belongs to a reading when its token and the reduction it drops match, and
// the state has an item of one of the reading's rules that can go on with
// the token, which the tables then shift.
struct Reading {
    const char *name;
    std::vector<std::string> tokens;
    // A conflict matches only if all the reductions it loses are listed here.
    std::vector<int> dropped;    // reductions the shift wins over
    // One of these rules must have an item in the conflict's state whose next symbol can begin
    // with the token.
    std::vector<int> continued;  // rules the shift continues
    // How many conflicts the reading must account for. The list adds up to 2 + 1 + 2 + 1 + 20 + 9
    // = 35, the shift/reduce count checked above.
    int conflicts;
};

const std::vector<Reading> &Readings()
{
    static const std::vector<Reading> readings = {
        {"a name alone is a statement (rules 80, 81), not an expression", {"EOS"}, {188}, {80, 81}, 2},
        {"EQ at statement start is the assignment of rule 132", {"EQ"}, {170}, {132}, 1},
        {"a subscript after a subscript extends rule 255", {"\"[\""}, {210, 211}, {255}, 2},
        {"a comma after IF ( expression continues the inline IF", {"\",\""}, {134}, {193, 231}, 1},
        {"a member keyword continues the visibility section (rules 309, 310)",
         {"VAR", "CLASS_VAR", "METHOD", "CLASS_METHOD", "INLINE_METHOD", "INLINE_CLASS_METHOD",
          "PROPERTY", "EVENT", "DESCRIPTION", "CATEGORY"},
         {307, 308}, {310}, 20},
        {"var_attributes shifts IDENTIFIER and SHARED at once", {"IDENTIFIER", "SHARED"}, {364},
         {360, 362, 334}, 9},
    };
    return readings;
}

bool Contains(const std::vector<int> &list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Whether the state has an item of one of rules whose next symbol can begin with terminal.
bool ContinuesRule(const lalrgen::Generated &gen, int state, int terminal, const std::vector<int> &rules)
{
    // Computed from the grammar of the first call and then kept, so all calls have to pass the
    // same grammar.
    static const std::vector<lalrgen::TermSet> first = lalrgen_test::FirstSets(gen.grammar);
    for (const lalrgen::Item &item : gen.automaton.states[state].items) {
        const auto &rhs = gen.grammar.rules[item.rule].rhs;
        // The dot is compared with the length before it indexes rhs, since a completed item has no
        // next symbol. A terminal's FIRST set is the terminal itself, so both kinds of symbol are
        // handled alike.
        if (Contains(rules, item.rule) && item.dot < int(rhs.size()) &&
            first[rhs[item.dot]].Has(terminal)) {
            return true;
        }
    }
    return false;
}

TEST(ParseTables, ResolveEveryConflictByShiftingWithItsReading)
{
    const lalrgen::Generated &gen = Project();
    const lalrgen::Grammar &g = gen.grammar;
    std::vector<int> perReading(Readings().size(), 0);
    for (const lalrgen::Conflict &c : gen.actions.conflicts) {
        // In a reduce/reduce conflict the winner is a rule number; the check below needs it to be
        // the state shifted to.
        ASSERT_TRUE(c.shiftReduce);
        const int token = g.symbols[c.terminal].token;
        SCOPED_TRACE("state " + std::to_string(c.state) + ", token " + g.Name(c.terminal));
        EXPECT_EQ(ParseShiftTarget(c.state, token), c.winner);  // the shift wins in the tables
        int matches = 0;
        for (size_t i = 0; i < Readings().size(); ++i) {
            const Reading &reading = Readings()[i];
            const bool tokenMatches = std::find(reading.tokens.begin(), reading.tokens.end(),
                                                g.Name(c.terminal)) != reading.tokens.end();
            const bool dropsListed = std::all_of(c.losers.begin(), c.losers.end(),
                                                 [&](int r) { return Contains(reading.dropped, r); });
            if (tokenMatches && dropsListed && ContinuesRule(gen, c.state, c.terminal, reading.continued)) {
                ++perReading[i];
                ++matches;
            }
        }
        // No match means a conflict nobody has explained; two mean that readings overlap.
        EXPECT_EQ(matches, 1);
    }
    // Catches the opposite case, a reading that expects more conflicts than the grammar still has.
    for (size_t i = 0; i < Readings().size(); ++i) {
        EXPECT_EQ(perReading[i], Readings()[i].conflicts) << Readings()[i].name;
    }
}

// A table-driven recognizer over parse_lookup.h: the engine's shift,
// default-action and goto steps without values or error recovery.
struct ParseRun {
    bool accepted = false;
    // Rule numbers in the order of reduction. The accept is not among them.
    std::vector<int> reduced;
};

ParseRun Recognize(const std::string &input)
{
    const lalrgen::Grammar &g = Project().grammar;
    std::vector<int> tokens;
    std::istringstream words(input);
    for (std::string word; words >> word;) {
        // A one-character word such as "[" is its own token number. Longer words are looked up as
        // symbol names, and an unknown name fails the test.
        tokens.push_back(word.size() == 1 ? word[0] : g.symbols[lalrgen_test::SymbolNamed(g, word)].token);
    }
    ParseRun run;
    // Holds states only. State 0 stays at the bottom, and each symbol recognized adds one state.
    std::vector<int> stack{0};
    size_t next = 0;
    // The limit turns tables that keep reducing without consuming input into a failure instead of
    // an endless loop.
    for (int steps = 0; steps < 10000; ++steps) {
        // Past the last word the parser sees token 0, the end of input, as often as it asks.
        const int token = next < tokens.size() ? tokens[next] : 0;
        const int shift = ParseShiftTarget(stack.back(), token);
        // The shift is tried first, because the default action does not tell that a shift exists;
        // asking for it first would reduce where a conflict was settled by shifting.
        if (shift >= 0) {
            stack.push_back(shift);
            ++next;
            continue;
        }
        const int rule = ParseDefaultAction(stack.back(), token);
        if (rule == kParseAccept) run.accepted = true;
        // Accept and error both end the run here; accepted tells them apart.
        if (rule <= 0) return run;
        run.reduced.push_back(rule);
        // Drops one state for each right-hand symbol, none for an empty rule such as 14, and then
        // takes the goto from the state uncovered. The order matters: the goto depends on what
        // lies below the reduced symbols.
        stack.resize(stack.size() - ParseRuleLength(rule));
        stack.push_back(ParseGoto(stack.back(), ParseRuleLhs(rule)));
    }
    ADD_FAILURE() << "no end";
    return run;
}

struct RecognizeCase {
    const char *input;
    bool accepted;
    // Checked for presence only, not for order or number of uses.
    std::vector<int> reduced;    // rules the parse must reduce by
    std::vector<int> notReduced; // rules it must not
};

// Several inputs come in pairs that differ at a conflict. After IF ( IDENTIFIER, a comma leads to
// the inline IF of rule 193, while ")" and EOS lead to the statement by rules 247 and 88. The word
// error is fed in as an ordinary token, as Recognize has no recovery that would produce it.
const RecognizeCase kInputs[] = {
    {"", true, {1}, {}},
    {"EOS EOS", true, {86, 87, 2}, {}},
    {"IDENTIFIER EOS", true, {252, 80}, {188, 83}},
    {"- IDENTIFIER EOS", true, {186, 81}, {188, 83}},
    {"IDENTIFIER EQ INTEGER EOS", true, {132, 82}, {153, 83}},
    {"IDENTIFIER COLON_ASSIGN INTEGER EOS", true, {138, 137, 83}, {132}},
    {"IDENTIFIER [ INTEGER ] [ INTEGER ] EOS", true, {254, 255, 211, 83}, {}},
    {"IF ( IDENTIFIER , INTEGER , INTEGER ) EOS", true, {193, 83}, {134, 88}},
    {"IF ( IDENTIFIER ) EOS ENDIF EOS", true, {247, 88, 72}, {193}},
    {"FUNCTION IDENTIFIER EOS RETURN INTEGER EOS", true, {44, 45, 42, 129, 78, 38}, {}},
    {"FUNCTION error EOS", true, {46, 42, 61, 38}, {45}},
    {"CLASS IDENTIFIER EOS VAR IDENTIFIER EOS METHOD IDENTIFIER EOS ENDCLASS EOS", true,
     {370, 309, 310, 307, 306, 289}, {308}},
    {"CLASS IDENTIFIER EOS CLASS_VAR IDENTIFIER SHARED EOS ENDCLASS EOS", true, {364, 359, 334}, {333}},
    {"CLASS IDENTIFIER EOS VAR IDENTIFIER IDENTIFIER EOS ENDCLASS EOS", true, {364, 360, 325}, {361}},
    {"LOCAL IDENTIFIER EOS WHILE IDENTIFIER EOS ENDDO EOS", true, {14, 15, 73, 110, 74}, {}},
    {"IDENTIFIER INTEGER EOS", false, {}, {}},
};

// Shows the input in quotes in failure messages, which keeps the empty input visible.
void PrintTo(const RecognizeCase &c, std::ostream *out) { *out << '"' << c.input << '"'; }

class ParseTablesRecognize : public testing::TestWithParam<RecognizeCase> {};

TEST_P(ParseTablesRecognize, Input)
{
    const RecognizeCase &c = GetParam();
    const ParseRun run = Recognize(c.input);
    EXPECT_EQ(run.accepted, c.accepted);
    for (int rule : c.reduced) EXPECT_TRUE(Contains(run.reduced, rule)) << "rule " << rule;
    for (int rule : c.notReduced) EXPECT_FALSE(Contains(run.reduced, rule)) << "rule " << rule;
}

INSTANTIATE_TEST_SUITE_P(Grammar, ParseTablesRecognize, testing::ValuesIn(kInputs));

}  // namespace
