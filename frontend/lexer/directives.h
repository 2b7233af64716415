// The directives the scanner consumes itself: #line and #pragma.
#pragma once

#include <cstddef>

// "#line N "name"": a new file record for name, its line N and its stream
// line one more than the old one when the name is the same file (letter case
// ignored), else 1; the message file name and line follow.
void LineDirective(const char *text, size_t n);
// A "#pragma" line (terminated, without its line feed) for the pragma
// directive parser; a line it rejects is reported as MSG_BAD_PRAGMA, at the
// column where the directive begins.
void PragmaLine(char *text, int column);
