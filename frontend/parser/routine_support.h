// Operations the routine, declaration and inline-method actions share.
#pragma once

#include <cstdint>

#include "lyngraph.h"
#include "parser/parse_state.h"

// A routine's heading (or an inline method's body) begins: its parameters
// are counted afresh, and the recoveries from syntax errors noted, so that
// its warnings can tell whether the routine was read as written.
void BeginRoutine();

// Make sure a routine's body ends with a RETURN, and return the body: body
// with the RETURN (if needed) appended, or for body 0 a new RETURN NIL.
// Warns as the kind of routine being compiled asks (function, procedure,
// method). Call it before the body is hung under a node, while the graph
// still knows the chain's tail.
//
// The warnings are follow-on when the parser recovered from a syntax error
// since the routine began (its end, or its kind, may not be what was
// written). Else they wait for the token that ended the routine: follow-on
// when it is a syntax error (the routine may go on past it), standing once
// the parse reads on.
uintptr_t FinishRoutineBody(uintptr_t routine, uintptr_t body);

// The engine: the routine-end warnings waiting for the token that ended the
// routine are reported, as follow-on ones when asked.
void SettleHeldRoutineEndWarnings(bool followOn);
inline void SettleRoutineEndWarnings(bool followOn)
{
    if (parse.routineEndWarningsHeld)
        SettleHeldRoutineEndWarnings(followOn);
}

// The warnings of a RETURN that depend on the kind of routine (W0100 in a
// FUNCTION, W0101 in a PROCEDURE) at line: follow-on when the parser
// recovered from a syntax error since the routine began, which may have
// left the kind of an earlier routine in force.
void ReturnWarning(uint32_t code, int line);

// A parameter-list node at position with the chain parameters on its left.
uint32_t ParameterNode(const LData &position, uintptr_t parameters);

// The initializer assignments of the LOCAL declarations in the chain decls,
// as a new chain of expression statements (0 when there is none).
uintptr_t CollectLocalInitializers(_sgraph *g, uintptr_t decls);

// The literal constant an expression node wraps, or 0.
uintptr_t ConstantInitializer(_sgraph *g, uintptr_t expr);
