// The table-driven LR engine: shifts and reduces by the generated tables,
// runs each rule's action, and recovers from syntax errors with the
// grammar's error token. Nesting lives on the engine's own stacks, never on
// the C++ call stack.
#include <cstddef>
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
#include "parser/follow_on.h"
#include "parser/parse_lookup.h"
#include "parser/parse_state.h"
#include "parser/parse_trace.h"
#include "parser/parser.h"
#include "parser/routine_support.h"
#include "parser/syntax_error.h"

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

// yylex answers 0 at the end of the input, a token number otherwise. The
// parse went on past the token that ended a routine: its routine-end
// warnings stand.
int ReadToken()
{
    SettleRoutineEndWarnings(false);
    return yylex();
}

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
        rules[r] = {engine_tables::GotoRow(ParseRuleLhs(r)), ParseRuleLength(r), nullptr};
    for (int group = 0; wanted && group < kActionGroupCount; ++group)
        for (const RuleActionEntry &e : ActionGroupEntries(static_cast<ActionGroup>(group)))
            rules[e.rule].action = e.action;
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

// The parse's registers: the lookahead, the top of the stacks and its
// state, and the shift counts of error recovery. Nothing outside the engine
// reads them, so they are a local of Parse that the steps below, all
// inline, take by reference: they stay in registers.
//
// Error recovery: three shifts must follow a syntax error before the next
// one is reported, and right after one (no shift yet) a token that cannot
// be shifted is discarded. The engine counts shifts rather than counting
// down after each error, which a shift would have to test.
struct Registers {
    int yychar = -1;                        // lookahead; -1 when none has been read
    ptrdiff_t top = 0;                      // index of the top entry
    int state = 0;                          // the state of the top entry
    uint64_t shifts = 0;                    // of tokens (not of the error token)
    uint64_t shiftsAtError = uint64_t{0} - 3;  // as if an error had been three shifts ago
};

// What Recover answers when the parse goes on.
constexpr int kParseGoesOn = -1;

// The stacks run in parallel: entry k of values holds the semantic value of
// the symbol that state k was entered by.
[[gnu::always_inline]] inline bool Push(Registers &p, int target, const LData &value)
{
    if (p.top + 1 >= kStackDepth)
        return false;
    ++p.top;
    engine.states[p.top] = target;
    engine.values[p.top] = value;
    p.state = target;
    return true;
}

// Whether the state has an entry for the lookahead, and the state that
// shifting it enters. A state without shifts reads no lookahead here.
[[gnu::always_inline]] inline bool ShiftsLookahead(Registers &p, int &target)
{
    const int pact = yypact[p.state];
    if (pact <= YYFLAG)
        return false;
    if (p.yychar < 0)
        p.yychar = ReadToken();
    const int n = pact + p.yychar;
    if (n < 0 || n >= YYLAST)
        return false;
    target = yyact[n];
    return yychk[target] == p.yychar;
}

// Shift the lookahead into target; false when the stack is full.
[[gnu::always_inline]] inline bool Shift(Registers &p, int target)
{
    if (!Push(p, target, yylval))
        return false;
    p.yychar = -1;
    ++p.shifts;
    return true;
}

// The exception list's answer for the lookahead (read here if need be):
// a rule; 0: a syntax error; -1: accept.
[[gnu::always_inline]] inline int ExceptionRule(Registers &p)
{
    if (p.yychar < 0)
        p.yychar = ReadToken();
    return engine_tables::ExceptionAction(p.state, p.yychar);
}

// A syntax error: report it unless one was three shifts ago or less, then
// pop to a state that shifts the error token and shift it. Right after an
// error the lookahead is discarded instead. kParseGoesOn, or the parse's
// result when it ends.
[[gnu::always_inline]] inline int Recover(Registers &p)
{
    // 3 right after an error, one less for each shift since, 0 from the
    // third shift on.
    const uint64_t since = p.shifts - p.shiftsAtError;
    const int yyerrflag = since >= 3 ? 0 : 3 - static_cast<int>(since);
    // The token that ended a routine is an error: its routine-end warnings
    // follow from it.
    SettleRoutineEndWarnings(true);
    if (yyerrflag == 3) {
        if (p.yychar == 0)
            return 1;
        p.yychar = -1;  // discard the lookahead, same state
        return kParseGoesOn;
    }
    if (yyerrflag == 0) {
        engine.errorTop = static_cast<int>(p.top);
        TraceSyntaxError(p.yychar);
        ReportSyntaxError(p.yychar);
    }
    p.shiftsAtError = p.shifts;
    // The value pushed with the error token is the current yyval: the one
    // pushed last, still on top.
    const LData value = engine.values[p.top];
    const ptrdiff_t errorTop = p.top;
    int target = -1;
    for (; p.top >= 0; --p.top) {
        target = ParseShiftTarget(engine.states[p.top], YYERRCODE);
        if (target >= 0)
            break;
    }
    if (p.top < 0)
        return 1;
    NoteRecovery(engine.states, p.top + 1, errorTop);
    if (!Push(p, target, value))
        return Overflow();
    return kParseGoesOn;
}

// Pop the right-hand side, find the goto and run the action, which leaves
// $$ in the slot of $1, where the push of the goto state puts it: the
// action works on that slot itself (preset to $1), so no rule copies its
// value in or out. False when an empty rule finds the stack full.
template <bool Trace>
[[gnu::always_inline]] inline bool Reduce(Registers &p, int rule)
{
    LData *const values = engine.values;
    const RuleInfo &r = rules[rule];
    const ptrdiff_t below = p.top - r.length;  // the entry under the right-hand side
    p.top = below + 1;                         // the slot of $1, and of $$
    const unsigned entry = r.gotoRow[engine.states[below]];
    if (Trace)
        TraceReduce(rule);
    if (r.length != 0) {
        if (r.action)
            r.action(values[p.top], &values[below]);  // $$ in place; rhs[k] is $k
    } else {
        // An empty rule has no $1: its $$ starts as the position of the
        // token read last, never as what an earlier parse left in the
        // slot. Only an empty rule pushes past the top.
        values[p.top] = LData{0, 0, yylval.line, yylval.streamLine, 0};
        if (r.action)
            r.action(values[p.top], &values[below]);
        if (p.top >= kStackDepth)
            return false;
    }
    // An action appended generated source after the end of the input,
    // which had been read as the lookahead (a class's initComponent
    // method, the class ending the file): read on into that source.
    if (p.yychar == 0 && ScannerTakeReopenedEnd())
        p.yychar = -1;
    p.state = EnterGoto<Trace>(entry, p.yychar);
    engine.states[p.top] = p.state;
    return true;
}

// The LR loop. Tracing is a template argument so that the untraced loop
// does not test for it at every step.
template <bool Trace>
int Parse()
{
    Registers p;
    engine.states[0] = 0;
    engine.values[0] = LData{};
    for (;;) {
        if (int target; ShiftsLookahead(p, target)) {
            if (!Shift(p, target))
                return Overflow();
            continue;
        }
        // Else reduce by the state's default rule, or by what its
        // exception list says for the lookahead.
        int rule = yydef[p.state];
        if (rule <= 0) {
            if (rule == kParseExceptionList)
                rule = ExceptionRule(p);
            if (rule < 0)
                return 0;  // accept
            if (rule == 0) {
                if (const int end = Recover(p); end != kParseGoesOn)
                    return end;
                continue;
            }
        }
        if (!Reduce<Trace>(p, rule))
            return Overflow();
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
    ResetRecoveries();
    PrepareRuleActions();
    const int result = ParseTraced() ? Parse<true>() : Parse<false>();
    SettleRoutineEndWarnings(false);  // the input ended after the routine
    return result;
}
