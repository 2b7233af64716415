// The table-driven LR engine: shifts and reduces by the generated tables,
// runs each rule's action, and recovers from syntax errors with the
// grammar's error token. Nesting lives on the engine's own stacks, never on
// the C++ call stack.
#include <cstdio>

#include "diag/diagnostics.h"
#include "driver/run_state.h"
#include "lexer/scanner.h"
#include "lexer/tokens.h"
#include "lynerr.h"
#include "parser/actions.h"
#include "parser/parse_lookup.h"
#include "parser/parse_state.h"
#include "parser/parse_trace.h"
#include "parser/parser.h"

namespace {

constexpr int kStackDepth = 2048;

struct Engine {
    int states[kStackDepth];
    LData values[kStackDepth + 1];  // one more: $1 of an empty rule on a full stack
    int top = -1;         // index of the top entry; -1 when empty
    int yychar = -1;      // lookahead; -1 when none has been read
    int yyerrflag = 0;    // 3 right after an error, counting down per shift
    LData yyval{};
};

Engine engine;

int ReadToken()
{
    int token = yylex();
    return token < 0 ? 0 : token;
}

void TraceReduce(int rule)
{
    if (FILE *out = ParseTraceOutput())
        std::fprintf(out, "reduce %d %s\n", rule, yyrule_lhs[rule]);
}

void TraceSyntaxError(int token)
{
    FILE *out = ParseTraceOutput();
    if (!out || token == -1)
        return;
    SyntaxErrorChoice c = ChooseSyntaxError(token);
    const char *name = TokenName(token);
    std::fprintf(out, "syntax error at %s, line %d [E%04u]\n", name ? name : "?", c.line,
                 static_cast<unsigned>(c.code & 0xFFFF));
}

// The stack is full: the parse ends. The driver learns of failure only from
// the message library, so the overflow is reported there too.
int Overflow()
{
    std::fputs("fatal erro", stdout);
    ErrorAtLine(MSG_PARSER_STACK_OVERFLOW, run.currentLine, 0);
    return 1;
}

}  // namespace


int yyparse()
{
    ParseStateReset();
    Engine &e = engine;
    e.top = -1;
    e.yychar = -1;
    e.yyerrflag = 0;
    e.yyval = LData{};
    int state = 0;

    for (;;) {
        // 1. Push the current state and yyval.
        if (e.top + 1 >= kStackDepth)
            return Overflow();
        ++e.top;
        e.states[e.top] = state;
        e.values[e.top] = e.yyval;

    decide:
        // 2./3. Shift when the state has an entry for the lookahead.
        if (yypact[state] > YYFLAG) {
            if (e.yychar < 0)
                e.yychar = ReadToken();
            int target = ParseShiftTarget(state, e.yychar);
            if (target >= 0) {
                e.yychar = -1;
                e.yyval = yylval;
                state = target;
                if (e.yyerrflag > 0)
                    --e.yyerrflag;
                continue;
            }
        }

        // 4. The default action, or the exception list.
        int rule = yydef[state];
        if (rule == kParseExceptionList) {
            if (e.yychar < 0)
                e.yychar = ReadToken();
            rule = ParseDefaultAction(state, e.yychar);
            if (rule < 0)
                return 0;  // accept
        }

        // 5. A syntax error: recover.
        if (rule == 0) {
            if (e.yyerrflag == 3) {
                if (e.yychar == 0)
                    return 1;
                e.yychar = -1;  // discard the lookahead, same state
                goto decide;
            }
            if (e.yyerrflag == 0) {
                TraceSyntaxError(e.yychar);
                SyntaxError("syntax error", e.yychar);
            }
            e.yyerrflag = 3;
            for (;;) {
                if (e.top < 0)
                    return 1;
                int target = ParseShiftTarget(e.states[e.top], YYERRCODE);
                if (target >= 0) {
                    state = target;
                    break;
                }
                --e.top;
            }
            continue;  // push the error token's state
        }

        // 6. Reduce by the rule: pop its right-hand side, preset $$ to $1,
        // and find the goto before the action runs.
        int length = ParseRuleLength(rule);
        e.top -= length;
        LData *rhs = &e.values[e.top];  // rhs[k] is $k
        e.yyval = e.values[e.top + 1];
        state = ParseGoto(e.states[e.top], ParseRuleLhs(rule));
        TraceReduce(rule);
        // 7. The action.
        if (RuleAction action = ActionOf(rule))
            action(e.yyval, rhs);
    }
}
