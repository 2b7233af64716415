#include "parser/parse_trace.h"

namespace {
FILE *traceOut = nullptr;
}

void ParseTraceEnable(FILE *out) { traceOut = out; }
FILE *ParseTraceOutput() { return traceOut; }
