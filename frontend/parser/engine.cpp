// The table-driven LR engine: shifts and reduces by the generated tables,
// runs each rule's action, and recovers from syntax errors with the
// grammar's error token. Nesting lives on the engine's own stacks, never on
// the C++ call stack.
#include <cstdint>
#include <cstdio>

#include "diag/diagnostics.h"
#include "driver/run_state.h"
#include "lexer/scanner.h"
#include "lexer/tokens.h"
#include "lynerr.h"
#include "parser/actions.h"
#include "parser/engine_tables.h"
#include "parser/parse_lookup.h"
#include "parser/parse_state.h"
#include "parser/parse_trace.h"
#include "parser/parser.h"

namespace {

constexpr int kStackDepth = 2048;

struct Engine {
    int states[kStackDepth];
    LData values[kStackDepth + 1];  // one more: $1 of an empty rule on a full stack
};

Engine engine;
bool defaultActionsOnly = false;

// What a reduction needs of its rule, side by side: the goto row of its
// left-hand side, the length of its right-hand side, its action.
struct RuleInfo {
    const uint16_t *gotoRow;
    int length;
    RuleAction action;
};

struct RuleTable {
    RuleInfo rule[YYNRULES];
    RuleTable()
    {
        for (int r = 0; r < YYNRULES; ++r)
            rule[r] = {engine_tables::GotoRow(ParseRuleLhs(r)), ParseRuleLength(r), nullptr};
    }
};

RuleTable rules;  // actions filled in at the first parse (after every group registered)
bool rulesWithActions = false;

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


void ParserSetDefaultActionsOnly(bool on) { defaultActionsOnly = on; }

// The actions the reductions run: none with default actions only.
static void PrepareRuleActions()
{
    bool wanted = !defaultActionsOnly;
    if (rulesWithActions == wanted)
        return;
    for (int r = 0; r < YYNRULES; ++r)
        rules.rule[r].action = wanted ? ActionOf(r) : nullptr;
    rulesWithActions = wanted;
}

// The stacks run in parallel: entry k of values holds the semantic value of
// the symbol that state k was entered by. A reduction leaves $$ in the
// slot of $1, where the push of the goto state would put it; a rule
// without an action therefore copies nothing. The counters live in locals
// (registers); nothing outside the engine reads them.
int yyparse()
{
    ParseStateReset();
    PrepareRuleActions();
    int *const states = engine.states;
    LData *const values = engine.values;
    int yychar = -1;     // lookahead; -1 when none has been read
    int yyerrflag = 0;   // 3 right after an error, counting down per shift
    int top = 0;         // index of the top entry
    int last = 0;        // the slot of the current yyval: the value pushed last
    int state = 0;
    states[0] = 0;
    values[0] = LData{};

    for (;;) {
        // Shift when the state has an entry for the lookahead.
        if (yypact[state] > YYFLAG) {
            if (yychar < 0)
                yychar = ReadToken();
            int target = ParseShiftTarget(state, yychar);
            if (target >= 0) {
                if (top + 1 >= kStackDepth)
                    return Overflow();
                ++top;
                states[top] = target;
                values[top] = yylval;
                last = top;
                yychar = -1;
                state = target;
                if (yyerrflag > 0)
                    --yyerrflag;
                continue;
            }
        }

        // The default action, or the exception list.
        int rule = yydef[state];
        if (rule == kParseExceptionList) {
            if (yychar < 0)
                yychar = ReadToken();
            rule = engine_tables::ExceptionAction(state, yychar);
            if (rule < 0)
                return 0;  // accept
        }

        // A syntax error: recover.
        if (rule == 0) {
            if (yyerrflag == 3) {
                if (yychar == 0)
                    return 1;
                yychar = -1;  // discard the lookahead, same state
                continue;
            }
            if (yyerrflag == 0) {
                TraceSyntaxError(yychar);
                SyntaxError("syntax error", yychar);
            }
            yyerrflag = 3;
            LData value = values[last];  // pushed with the error token
            int target = -1;
            for (; top >= 0; --top) {
                target = ParseShiftTarget(states[top], YYERRCODE);
                if (target >= 0)
                    break;
            }
            if (top < 0)
                return 1;
            if (top + 1 >= kStackDepth)
                return Overflow();
            ++top;
            states[top] = target;
            values[top] = value;
            last = top;
            state = target;
            continue;
        }

        // Reduce: pop the right-hand side and find the goto before the
        // action runs; $$ is preset to $1.
        const RuleInfo &info = rules.rule[rule];
        top -= info.length;
        int slot = top + 1;
        state = info.gotoRow[states[top]];
        TraceReduce(rule);
        if (info.action) {
            LData yyval = values[slot];
            info.action(yyval, &values[top]);  // rhs[k] is $k
            values[slot] = yyval;
        }
        if (slot >= kStackDepth)
            return Overflow();
        top = slot;
        states[slot] = state;
        last = slot;
    }
}
