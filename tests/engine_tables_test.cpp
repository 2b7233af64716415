// The engine's run-time tables answer exactly what the packed tables say.
#include <gtest/gtest.h>

#include "parser/engine_tables.h"

namespace {

TEST(EngineTables, ExceptionActionsAreThePackedTablesOwn)
{
    for (int state = 0; state < YYNSTATES; ++state) {
        // Only states marked with kParseExceptionList look up a token's action in the list, so the
        // others have nothing to compare.
        if (yydef[state] != kParseExceptionList)
            continue;
        for (int token = 0; token <= 400; ++token)
            ASSERT_EQ(engine_tables::ExceptionAction(state, token), ParseDefaultAction(state, token))
                << "state " << state << ", token " << token;
    }
}

TEST(EngineTables, EveryGotoIsThePackedTablesOwn)
{
    // Nonterminals are compared from 1 up. ASSERT ends the test at the first mismatch, so a broken
    // table gives one message.
    for (int a = 1; a < YYNNONTERMS; ++a)
        for (int state = 0; state < YYNSTATES; ++state)
            ASSERT_EQ(engine_tables::Goto(state, a), ParseGoto(state, a)) << "state " << state << ", nonterminal " << a;
}

}  // namespace
