// The parse trace of `lynrir --trace-parse`: each reduction and each
// reported syntax error, one per line.
#pragma once

#include <cstdio>

void ParseTraceEnable(FILE *out);  // null disables

extern FILE *parseTraceOut;
// Null when tracing is off (checked at every reduction, so kept inline).
inline FILE *ParseTraceOutput() { return parseTraceOut; }
