// The parse trace of `lynrir --trace-parse`: each reduction and each
// reported syntax error, one per line.
#pragma once

#include <cstdio>

void ParseTraceEnable(FILE *out);  // null disables
FILE *ParseTraceOutput();          // null when tracing is off
