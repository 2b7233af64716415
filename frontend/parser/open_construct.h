// What is still open on the parser's stack when the input ends too soon: the
// innermost block construct, for the note under an end-of-input error.
#pragma once

#include <cstdint>

struct OpenConstruct {
    const char *name;  // "IF", "DO CASE", "WHILE", "FOR", "BEGIN SEQUENCE", "CLASS"
    int32_t line;      // the line of its first keyword
};

// The innermost open construct on the stack of the syntax error being
// reported; false when none is open (or no error is being reported).
bool InnermostOpenConstruct(OpenConstruct &out);
