// The parse tables as the engine reads them at run time, where a direct
// lookup beats the packed form: each state's place in the exception list,
// and every goto unpacked. Built from the packed tables through the lookups
// of parse_lookup.h, so every answer is the packed tables' own.
#pragma once

#include <cstdint>

#include "parser/parse_lookup.h"

namespace engine_tables {

// The exception list's action for token in state: the first pair naming
// the token, else the state's closing (-2, default) pair.
int ExceptionAction(int state, int token);

// The state entered after a reduction to nonterminal with stateBelow on top.
int Goto(int stateBelow, int nonterminal);

// The goto row of a nonterminal, indexed by the state below.
const uint16_t *GotoRow(int nonterminal);

}  // namespace engine_tables
