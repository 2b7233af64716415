#include "parser/parse_trace.h"

FILE *parseTraceOut = nullptr;

void ParseTraceEnable(FILE *out) { parseTraceOut = out; }
