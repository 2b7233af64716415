// Positioned messages: a code at a line of the current file.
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

// The text of a string-constant expression, or null (after reporting
// 0x4000006D at the value's line).
char *StringConstantOf(LData *value);
