/*
 * Holds the process-wide parse-trace switch and the setter that turns it on or off.
 */
#include "parser/parse_trace.h"

bool parseTraceOn = false;

void ParseTraceEnable(bool on) { parseTraceOn = on; }
