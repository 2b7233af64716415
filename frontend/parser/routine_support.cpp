// Routine completion and LOCAL initializers.
#include "parser/routine_support.h"

#include <string>

#include "lyncbe.h"
#include "parser/action_support.h"
#include "parser/follow_on.h"

using namespace actions;

namespace {

// The method text of a warning: "Class:method()" for a mangled method
// name, "name()" otherwise.
std::string MethodText(const char *name)
{
    // A leading '@' marks a mangled name, which is split into class and method. A null name gives
    // just "()", so the caller need not check what Text returned.
    if (name && name[0] == '@') {
        char className[256], method[256];
        demangleClass(const_cast<char *>(name), className, sizeof className);
        demangleMethod(const_cast<char *>(name), method, sizeof method);
        return std::string(className) + ":" + method + "()";
    }
    return std::string(name ? name : "") + "()";
}

uintptr_t NewReturnNil(int line)
{
    // The RETURN gets an explicit NIL node as its left operand, in the same shape the RETURN
    // statement actions build for a return without a value.
    uint32_t r = Snode(G(), NK_RETURN, line);
    SnodeSetLeft(G(), r, SnodeNil(G(), line));
    return r;
}

// The last node of a next chain (bounded by the node count).
uintptr_t LastOf(uintptr_t n)
{
    // A statement list is still being built: the graph knows its tail.
    if (uint32_t tail = SnodeNextTail(G(), n))
        return tail;
    // With no recorded tail the chain is walked. The step count cannot pass the number of nodes,
    // so even a chain that loops back on itself ends the walk.
    for (uintptr_t steps = 0; SgraphValid(G(), Node(n).next) && steps < G()->count; ++steps)
        n = Node(n).next;
    return n;
}

// Compares the running count with the one BeginRoutine saved, so only recoveries since this
// routine's heading count.
bool RecoveredInRoutine() { return RecoveryCount() > parse.recoveriesAtRoutine; }

// W0105, W0106 or W0107 at line (see FinishRoutineBody).
void RoutineEndWarning(uint32_t code, int line, const char *insert)
{
    // After a recovery the warning's standing is already known, so it goes out at once as
    // follow-on. Otherwise it is held, and the flag tells SettleRoutineEndWarnings that something
    // is waiting.
    if (RecoveredInRoutine()) {
        lynerr::FollowOnScope followOn(true);
        Qe2Va1Warning(code, nullptr, line, 0, insert);
        return;
    }
    lynerr::ReportProvisional(code, nullptr, line, 0, insert);
    parse.routineEndWarningsHeld = true;
}

}  // namespace

void BeginRoutine()
{
    parse.routineParamCount = 0;
    // RecoveredInRoutine measures against this value; without a fresh one, an error in an earlier
    // routine would make this routine's warnings follow-on.
    parse.recoveriesAtRoutine = RecoveryCount();
}

void SettleHeldRoutineEndWarnings(bool followOn)
{
    parse.routineEndWarningsHeld = false;
    lynerr::SettleProvisional(followOn);
}

void ReturnWarning(uint32_t code, int line)
{
    lynerr::FollowOnScope followOn(RecoveredInRoutine());
    WarningAtLine(code, line, 0);
}

uintptr_t FinishRoutineBody(uintptr_t routine, uintptr_t body)
{
    int line = LineBefore(run.currentLine);  // the line before the token that ended the routine
    const char *name = Text(Node(routine).data);
    std::string method = MethodText(name);
    // An empty body warns for a function or a method but not for a procedure. The two flags are
    // tested separately, so with both set both warnings are issued.
    if (!body) {
        if (parse.inFunction)
            RoutineEndWarning(MSG_FUNCTION_NO_RETURN, line, name);
        if (parse.inMethod)
            RoutineEndWarning(MSG_METHOD_NO_RETURN, line, method.c_str());
        return NewReturnNil(line);
    }
    uintptr_t last = LastOf(body);
    // Only the kind of the last statement in the chain counts. A body ending in an IF whose
    // branches all return still gets the warning and a RETURN NIL after it.
    if (Node(last).kind != NK_RETURN) {
        if (parse.inFunction)
            RoutineEndWarning(MSG_FUNCTION_NO_RETURN, line, name);
        else if (!parse.inMethod)
            RoutineEndWarning(MSG_PROCEDURE_NO_RETURN, line, name);
        if (parse.inMethod)
            RoutineEndWarning(MSG_METHOD_NO_RETURN, line, method.c_str());
        SnodeAppendNext(G(), last, NewReturnNil(line));
    }
    return body;
}

uint32_t ParameterNode(const LData &position, uintptr_t parameters)
{
    uint32_t p = Snode(G(), NK_PARAMETERS, position);
    SnodeSetLeft(G(), p, parameters);
    return p;
}

uintptr_t CollectLocalInitializers(_sgraph *g, uintptr_t decls)
{
    uintptr_t first = 0;
    // Both walks stop at an invalid index or after as many steps as the graph has nodes, so a
    // damaged chain cannot hang them.
    for (uintptr_t d = decls, steps = 0; SgraphValid(g, d) && steps < g->count; d = g->nodes[d].next, ++steps) {
        if (g->nodes[d].kind != NK_DECLARATION || g->nodes[d].data != 0x0001)
            continue;
        for (uintptr_t v = g->nodes[d].left, inner = 0; SgraphValid(g, v) && inner < g->count;
             v = g->nodes[v].next, ++inner) {
            if (g->nodes[v].kind != NK_EXPRESSION)
                continue;
            // A new statement node wraps the same assignment, because the declaration's own node
            // is still linked into its chain by next. For a, b := 1, c := 2 the plain a is skipped
            // and two statements result, in source order.
            uint32_t statement = SnodeExpression(g, g->nodes[v].data, g->nodes[v].line);
            if (first)
                SnodeAppendNext(g, first, statement);
            else
                first = statement;
        }
    }
    return first;
}

uintptr_t ConstantInitializer(_sgraph *g, uintptr_t expr)
{
    if (!SgraphValid(g, expr))
        return 0;
    // The first data link is followed without looking at expr's kind, so pass an expression
    // wrapper and not the bare literal. Further nested wrappers are then peeled off in the loop.
    uintptr_t n = g->nodes[expr].data;
    for (uintptr_t steps = 0; SgraphValid(g, n) && g->nodes[n].kind == NK_EXPRESSION && steps < g->count; ++steps)
        n = g->nodes[n].data;
    if (!SgraphValid(g, n))
        return 0;
    unsigned kind = g->nodes[n].kind;
    // The range test relies on the literal kinds being numbered together from NK_INTEGER to
    // NK_STRING. Anything else, such as an identifier or operator, gives 0.
    return kind >= NK_INTEGER && kind <= NK_STRING ? n : 0;
}
