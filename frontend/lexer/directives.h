// The directives the scanner consumes itself: #line and #pragma.
#pragma once

#include <cstddef>
#include <cstdint>

// "#line N "name"": a new file record for name, its line N and its stream
// line one more than the old one when the name is the same file (letter case
// ignored), else 1; the message file name and line follow.
void LineDirective(const char *text, size_t n);
// The line counters stop at 2147483647: a #line beyond it, or one whose
// lines would pass it, is reported once, at the directive.
// LineNumbersPassLimit: the scanner's counters stood at `before` and a run
// of n line feeds would have taken them past the limit.
void LineNumbersPassLimit(int32_t before, int n);
// Forget the last run's numbering (at the start of a run).
void LineNumberingReset();
// A "#pragma" line (terminated, without its line feed) for the pragma
// directive parser; a line it rejects is reported as MSG_BAD_PRAGMA, at the
// column where the directive begins.
void PragmaLine(char *text, int column);
