// Operations the routine, declaration and inline-method actions share.
#pragma once

#include <cstdint>

#include "lyngraph.h"

// Make sure a routine's body ends with a RETURN, and return the body: body
// with the RETURN (if needed) appended, or for body 0 a new RETURN NIL.
// Warns as the kind of routine being compiled asks (function, procedure,
// method). Call it before the body is hung under a node, while the graph
// still knows the chain's tail.
uintptr_t FinishRoutineBody(uintptr_t routine, uintptr_t body);

// A parameter-list node at position with the chain parameters on its left.
uint32_t ParameterNode(const LData &position, uintptr_t parameters);

// The initializer assignments of the LOCAL declarations in the chain decls,
// as a new chain of expression statements (0 when there is none).
uintptr_t CollectLocalInitializers(_sgraph *g, uintptr_t decls);

// The literal constant an expression node wraps, or 0.
uintptr_t ConstantInitializer(_sgraph *g, uintptr_t expr);
