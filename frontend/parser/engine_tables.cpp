#include "parser/engine_tables.h"

namespace engine_tables {
namespace {

// Where each state's pairs begin in the exception list (-1: none), so that
// they are found without a walk from the list's start.
struct ExceptionIndex {
    int start[YYNSTATES];
    ExceptionIndex()
    {
        for (int &s : start)
            s = -1;
        for (int i = 0; i + 1 < YYNEXCA; i += 2)
            if (yyexca[i] == -1 && yyexca[i + 1] >= 0 && yyexca[i + 1] < YYNSTATES)
                start[yyexca[i + 1]] = i + 2;
    }
};

const ExceptionIndex exceptions;

// Every goto, unpacked: a reduction then costs one load instead of a chain
// of dependent ones.
struct GotoTable {
    uint16_t target[YYNNONTERMS][YYNSTATES];
    GotoTable()
    {
        for (int a = 1; a < YYNNONTERMS; ++a)
            for (int state = 0; state < YYNSTATES; ++state)
                target[a][state] = static_cast<uint16_t>(ParseGoto(state, a));
    }
};

static_assert(YYNSTATES <= 65536, "goto targets are 16-bit");
const GotoTable gotos;

}  // namespace

int ExceptionAction(int state, int token)
{
    int i = exceptions.start[state];
    if (i < 0)
        return kParseError;
    for (; i + 1 < YYNEXCA && yyexca[i] != -2 && yyexca[i] != token; i += 2) {
    }
    return i + 1 < YYNEXCA ? yyexca[i + 1] : kParseError;
}

int Goto(int stateBelow, int nonterminal) { return gotos.target[nonterminal][stateBelow]; }
const uint16_t *GotoRow(int nonterminal) { return gotos.target[nonterminal]; }

}  // namespace engine_tables
