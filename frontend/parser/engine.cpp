// The table-driven LR engine: shifts and reduces by the generated tables,
// runs each rule's action, and recovers from syntax errors with the
// grammar's error token. Nesting lives on the engine's own stacks, never on
// the C++ call stack.
#include <cstdint>
#include <cstdio>
#include <string>

#include "diag/diagnostics.h"
#include "driver/output_sink.h"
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
    int errorTop = -1;              // the top entry when the last syntax error was reported
};

Engine engine;
bool defaultActionsOnly = false;

// What a reduction needs of its rule, side by side: the goto row of its
// left-hand side, the length of its right-hand side, its action. Filled at
// the first parse, when every action group is registered.
struct RuleInfo {
    const uint16_t *gotoRow;
    int length;
    RuleAction action;
};

RuleInfo rules[YYNRULES];
bool rulesReady = false;
bool rulesWithActions = false;

// yylex answers 0 at the end of the input, a token number otherwise.
int ReadToken() { return yylex(); }

void TraceReduce(int rule)
{
    if (!ParseTraced())
        return;
    std::string line = "reduce ";
    line += std::to_string(rule);
    line += ' ';
    line += yyrule_lhs[rule];
    line += '\n';
    EmitOutput(OutputKind::ParseTrace, run.currentLine, line);
}

void TraceSyntaxError(int token)
{
    if (!ParseTraced() || token == -1)
        return;
    SyntaxErrorChoice c = ChooseSyntaxError(token);
    const char *name = TokenName(token);
    char code[16];
    std::snprintf(code, sizeof code, "%04u", static_cast<unsigned>(c.code & 0xFFFF));
    std::string line = "syntax error at ";
    line += name ? name : "?";
    line += ", line ";
    line += std::to_string(c.line);
    line += " [E";
    line += code;
    line += "]\n";
    EmitOutput(OutputKind::ParseTrace, c.line, line);
}

// The stack is full: the parse ends. The driver learns of failure only from
// the message library, so the overflow is reported there too.
int Overflow()
{
    EmitOutput(OutputKind::FatalError, run.currentLine, "fatal erro");
    ErrorAtLine(MSG_PARSER_STACK_OVERFLOW, run.currentLine, 0);
    return 1;
}

// The actions the reductions run: none with default actions only.
void PrepareRuleActions()
{
    bool wanted = !defaultActionsOnly;
    if (rulesReady && rulesWithActions == wanted)
        return;
    for (int r = 0; r < YYNRULES; ++r)
        rules[r] = {engine_tables::GotoRow(ParseRuleLhs(r)), ParseRuleLength(r), wanted ? ActionOf(r) : nullptr};
    rulesWithActions = wanted;
    rulesReady = true;
}

// The state a reduction's goto entry leads to. A chain of unit reductions
// without an action that may follow is taken in one step when the parse is
// not traced (the trace shows every reduction), reading the lookahead where
// the engine would read it on the way.
template <bool Trace>
inline int EnterGoto(unsigned entry, int &yychar)
{
    if (entry < static_cast<unsigned>(YYNSTATES))
        return static_cast<int>(entry);
    const int row = static_cast<int>(entry) - YYNSTATES;
    if (Trace)
        return yyunit_chain[row][YYNUNITCLASSES];
    if (yychar < 0) {
        int state = engine_tables::UnitChainEnd(row, -1);
        if (!ParseStateNeedsLookahead(state))
            return state;
        yychar = ReadToken();
    }
    return engine_tables::UnitChainEnd(row, yychar);
}

// The stacks run in parallel: entry k of values holds the semantic value of
// the symbol that state k was entered by. A reduction leaves $$ in the
// slot of $1, where the push of the goto state would put it: the action
// works on that slot itself, so no rule copies its value in or out. The
// counters live in locals (registers); nothing outside the engine reads
// them. Tracing is a template argument so that the untraced loop does not
// test for it at every step.
//
// Error recovery: three shifts must follow a syntax error before the next
// one is reported, and right after one (no shift yet) a token that cannot
// be shifted is discarded. The engine counts shifts rather than counting
// down after each error, which a shift would have to test.
template <bool Trace>
int Parse()
{
    int *const stateStack = engine.states;
    LData *const values = engine.values;
    int yychar = -1;     // lookahead; -1 when none has been read
    uint64_t shifts = 0;                 // of tokens (not of the error token)
    uint64_t shiftsAtError = shifts - 3;  // as if an error had been three shifts ago
    int top = 0;         // index of the top entry
    int state = 0;
    stateStack[0] = 0;
    values[0] = LData{};

    for (;;) {
        // Shift when the state has an entry for the lookahead.
        const int pact = yypact[state];
        if (pact > YYFLAG) {
            if (yychar < 0)
                yychar = ReadToken();
            int n = pact + yychar;
            if (n >= 0 && n < YYLAST) {
                int target = yyact[n];
                if (yychk[target] == yychar) {
                    if (top + 1 >= kStackDepth)
                        return Overflow();
                    ++top;
                    stateStack[top] = target;
                    values[top] = yylval;
                    yychar = -1;
                    state = target;
                    ++shifts;
                    continue;
                }
            }
        }

        // The default action, or the exception list.
        int rule = yydef[state];
        if (rule <= 0) {
            if (rule == kParseExceptionList) {
                if (yychar < 0)
                    yychar = ReadToken();
                rule = engine_tables::ExceptionAction(state, yychar);
                if (rule < 0)
                    return 0;  // accept
            }
            // A syntax error: recover.
            if (rule == 0) {
                // 3 right after an error, one less for each shift since, 0
                // from the third shift on.
                const uint64_t since = shifts - shiftsAtError;
                const int yyerrflag = since >= 3 ? 0 : 3 - static_cast<int>(since);
                if (yyerrflag == 3) {
                    if (yychar == 0)
                        return 1;
                    yychar = -1;  // discard the lookahead, same state
                    continue;
                }
                if (yyerrflag == 0) {
                    engine.errorTop = top;
                    TraceSyntaxError(yychar);
                    SyntaxError("syntax error", yychar);
                }
                shiftsAtError = shifts;
                // The value pushed with the error token is the current
                // yyval: the one pushed last, still on top.
                LData value = values[top];
                int target = -1;
                for (; top >= 0; --top) {
                    target = ParseShiftTarget(stateStack[top], YYERRCODE);
                    if (target >= 0)
                        break;
                }
                if (top < 0)
                    return 1;
                if (top + 1 >= kStackDepth)
                    return Overflow();
                ++top;
                stateStack[top] = target;
                values[top] = value;
                state = target;
                continue;
            }
        }

        // Reduce: pop the right-hand side and find the goto before the
        // action runs; $$ is preset to $1.
        const RuleInfo &r = rules[rule];
        top -= r.length;
        const int slot = top + 1;
        const unsigned entry = r.gotoRow[stateStack[top]];
        if (Trace)
            TraceReduce(rule);
        if (r.length != 0) {
            if (r.action)
                r.action(values[slot], &values[top]);  // $$ in place; rhs[k] is $k
        } else {
            // An empty rule has no $1: its $$ starts as the position of the
            // token read last, never as what an earlier parse left in the
            // slot. Only an empty rule pushes past the top.
            values[slot] = LData{0, 0, yylval.line, yylval.streamLine, 0};
            if (r.action)
                r.action(values[slot], &values[top]);
            if (slot >= kStackDepth)
                return Overflow();
        }
        top = slot;
        // An action appended generated source after the end of the input,
        // which had been read as the lookahead (a class's initComponent
        // method, the class ending the file): read on into that source.
        if (yychar == 0 && ScannerTakeReopenedEnd())
            yychar = -1;
        state = EnterGoto<Trace>(entry, yychar);
        stateStack[slot] = state;
    }
}

}  // namespace

void ParserSetDefaultActionsOnly(bool on) { defaultActionsOnly = on; }

ParseStackView ParserErrorStack()
{
    return {engine.states, engine.values, engine.errorTop};
}

int yyparse()
{
    engine.errorTop = -1;
    ParseStateReset();
    PrepareRuleActions();
    return ParseTraced() ? Parse<true>() : Parse<false>();
}
