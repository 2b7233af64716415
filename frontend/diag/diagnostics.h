// Positioned messages and the syntax-error reporter.
#pragma once

#include <cstdint>

#include "lyngraph.h"

// Report code at line of the current file (currentFileName). withLine says
// whether the caller would have the line's text attached; the front end
// keeps no past lines, so it changes nothing reported.
void ErrorAtLine(uint32_t code, int line, int withLine);
void WarningAtLine(uint32_t code, int line, int withLine);
// Memory ran out for what (a short phrase); the run goes on without it.
void OutOfMemoryAtLine(const char *what, int line);

// The message code, line and withLine a syntax error on token gets.
struct SyntaxErrorChoice {
    uint32_t code;
    int line;
    int withLine;
};
SyntaxErrorChoice ChooseSyntaxError(int token);

// One syntax error chosen by the offending token; nothing when message is
// null or token is -1.
void SyntaxError(const char *message, int token);

// The text of a string-constant expression, or null (after reporting
// 0x4000006D at the value's line).
char *StringConstantOf(LData *value);
