// Lookups over the packed parse tables (parse_tables.h), each read as the
// packed form defines it. The tests decode the tables with them and check
// the engine's run-time tables (engine_tables.h) against them. The engine
// itself shifts with its own inline copy of ParseShiftTarget, reads yydef,
// takes exception lists and gotos from engine_tables.h, and calls only
// ParseShiftTarget (to find a state that shifts the error token),
// ParseStateNeedsLookahead (where a chain of unit reductions ends before
// any lookahead was read) and, at its first parse, the rule lengths and
// left-hand sides.
#pragma once

#include "parse_tables.h"

constexpr int kParseStateCount = YYNSTATES;
constexpr int kParseRuleCount = YYNRULES;          // rule 0 is the accept rule
constexpr int kParseNonterminalCount = YYNNONTERMS;  // nonterminal 0 is $accept
constexpr int kParseActLast = YYLAST;              // entries of yyact
constexpr int kParseFlag = YYFLAG;                 // yypact of a state without shifts
constexpr int kParseErrorToken = YYERRCODE;        // 256
constexpr int kParseExceptionList = -2;            // yydef: consult yyexca
constexpr int kParseAccept = -1;                   // ParseDefaultAction: accept
constexpr int kParseError = 0;                     // ParseDefaultAction: syntax error

// Whether state has shifts. A state without them only reduces by its
// default rule, and the engine reads no lookahead there (unless yydef sends
// it to yyexca, whose entries are keyed by the lookahead).
inline bool ParseStateShifts(int state) { return yypact[state] > YYFLAG; }
inline bool ParseStateNeedsLookahead(int state)
{
    return ParseStateShifts(state) || yydef[state] == kParseExceptionList;
}

// The state reached by shifting token in state, or -1 when state does not
// shift it. An entry of yyact counts only if the state it names is entered
// by this very token.
inline int ParseShiftTarget(int state, int token)
{
    int n = yypact[state];
    if (n <= YYFLAG) return -1;
    n += token;
    if (n < 0 || n >= YYLAST) return -1;
    const int target = yyact[n];
    return yychk[target] == token ? target : -1;
}

// What state does with token when it does not shift it: a rule to reduce
// by, kParseError, or kParseAccept. States with several reductions (and the
// accept) list them in yyexca: (-1, state), (token, action)..., (-2, default).
inline int ParseDefaultAction(int state, int token)
{
    if (yydef[state] != kParseExceptionList) return yydef[state];
    int i = 0;
    while (i < YYNEXCA && !(yyexca[i] == -1 && yyexca[i + 1] == state)) i += 2;
    for (i += 2; i < YYNEXCA && yyexca[i] != -2 && yyexca[i] != token; i += 2) {
    }
    return i < YYNEXCA ? yyexca[i + 1] : kParseError;
}

// The state entered after a reduction to nonterminal with stateBelow on top
// of the stack: the entry of stateBelow if yyact has one for this
// nonterminal, else the nonterminal's default goto.
inline int ParseGoto(int stateBelow, int nonterminal)
{
    const int base = yypgo[nonterminal];
    const int g = base + stateBelow + 1;
    if (g < YYLAST && yychk[yyact[g]] == -nonterminal) return yyact[g];
    return yyact[base];
}

inline int ParseRuleLhs(int rule) { return yyr1[rule]; }
inline int ParseRuleLength(int rule) { return yyr2[rule]; }
