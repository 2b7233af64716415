// The #pragma directive parser.
#pragma once

#include "lynrir/lynrir.h"

// line: the directive's text without its line feed. Returns 1 when the line
// was a valid directive and its code was recorded at entry streamLine of v,
// else 0 (nothing recorded, no effect performed).
int PragmaDirective(PRAGMAVECTOR *v, char *line, unsigned long streamLine);
// Whether line is a valid directive, without recording or doing anything:
// tells a rejected line from one whose code could not be recorded.
bool PragmaDirectiveIsValid(const char *line);
