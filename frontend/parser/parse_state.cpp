/*
 * Replaces the shared parse state wholesale, carrying the class name across.
 */
#include "parser/parse_state.h"

#include <cstring>

ParseState parse;

void ParseStateReset()
{
    char className[sizeof parse.currentClassName];
    std::memcpy(className, parse.currentClassName, sizeof className);
    // Also returns sequenceFlags to kSequenceDepth zeroed entries.
    parse = ParseState{};
    std::memcpy(parse.currentClassName, className, sizeof className);
}
