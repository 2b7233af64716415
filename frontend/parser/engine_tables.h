// The parse tables as the engine reads them at run time, where a direct
// lookup beats the packed form: lalrgen writes them beside the packed tables
// (parse_tables.h), decoded from them, so every answer is the packed
// tables' own. Each state's place in the exception list, every goto
// unpacked, and the chains of unit reductions without an action.
#pragma once

#include <cstdint>

#include "parser/parse_lookup.h"

namespace engine_tables {

// The exception list's action for token in state: the first pair naming
// the token, else the state's closing (-2, default) pair.
inline int ExceptionAction(int state, int token)
{
    int i = yyexca_start[state];
    if (i < 0)
        return kParseError;
    for (; i + 1 < YYNEXCA && yyexca[i] != -2 && yyexca[i] != token; i += 2) {
    }
    return i + 1 < YYNEXCA ? yyexca[i + 1] : kParseError;
}

// The goto row of a nonterminal, indexed by the state below: the state
// entered, or YYNSTATES + a row of unit chains (UnitChainEnd).
inline const uint16_t *GotoRow(int nonterminal) { return yygoto[nonterminal]; }

// The state entered after a reduction to nonterminal with stateBelow on top,
// before any unit reductions that may follow.
inline int Goto(int stateBelow, int nonterminal)
{
    const int entry = yygoto[nonterminal][stateBelow];
    return entry < YYNSTATES ? entry : yyunit_chain[entry - YYNSTATES][YYNUNITCLASSES];
}

// Where the unit reductions of a chain row lead with this lookahead (-1:
// none read, which goes as far as the chain needs no lookahead).
inline int UnitChainEnd(int row, int token)
{
    const int column = token < 0 ? 0 : yyunit_class[token <= YYMAXTOKEN ? token : YYMAXTOKEN + 1];
    return yyunit_chain[row][column];
}

}  // namespace engine_tables
