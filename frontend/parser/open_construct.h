// What is still open on the parser's stack where a syntax error was found:
// the innermost block construct, and the innermost bracket, for the notes
// under the error.
#pragma once

#include <cstdint>

struct OpenConstruct {
    const char *name;  // "IF", "DO CASE", "WHILE", "FOR", "BEGIN SEQUENCE", "CLASS"
    int32_t line;      // the line of its first keyword
};

// The innermost open construct on the stack of the syntax error being
// reported; false when none is open (or no error is being reported).
bool InnermostOpenConstruct(OpenConstruct &out);

// The innermost open construct, when token (the one the parser could not
// use) ends a block or begins a routine but is none of that construct's
// own words: an ENDDO or a FUNCTION inside an IF shows the IF left open.
bool ConstructLeftOpenBy(int token, OpenConstruct &out);

struct OpenBracket {
    const char *text;  // "(", "[", "{"
    int closer;        // ')', ']', '}'
    int32_t line;
    int column;        // 0 when unknown
};

// The innermost bracket (of a call, a subscript, an array or a code block)
// on the stack of the syntax error being reported.
bool InnermostOpenBracket(OpenBracket &out);
