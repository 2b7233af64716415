// Operations the routine, declaration and inline-method actions share.
#pragma once

#include <cstdint>

#include "lyngraph.h"

// Make sure a routine's body ends with a RETURN. With body 0 a new
// RETURN NIL is returned for the caller to use as the body; otherwise the
// RETURN (if needed) is appended to body and 0 returned. Warns as the kind
// of routine being compiled asks (function, procedure, method).
uintptr_t FinishRoutineBody(uintptr_t routine, uintptr_t body);

// The initializer assignments of the LOCAL declarations in the chain decls,
// as a new chain of expression statements (0 when there is none).
uintptr_t CollectLocalInitializers(_sgraph *g, uintptr_t decls);

// The literal constant an expression node wraps, or 0.
uintptr_t ConstantInitializer(_sgraph *g, uintptr_t expr);
