// A listing of the calls that the scanner and the parser's actions make
// into the component model, one line per call, such as
// "SetMemberType(Numeric)" or "AddEvent(Click, onClick)". Tests read it to
// see which calls a source makes, and in which order.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "lyngraph.h"

// Lines go to *lines from now on; null stops the listing.
void ComponentTraceTo(std::vector<std::string> *lines);
bool ComponentTraceOn();

// One line: call(argument, argument, ...).
void ComponentTrace(const char *call, std::initializer_list<std::string> arguments);

// How the operations show their arguments: "-" for a null argument; a text
// as it is ("" for a null text); a node index as "#N"; a number as 0x%X.
std::string TraceText(const LData *d);
std::string TraceNode(const LData *d);
std::string TraceNumber(const LData *d);
