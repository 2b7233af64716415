// --summary: what a file's graph holds, routine by routine.
#pragma once

#include <cstdio>
#include <string>

#include "compile_unit.h"
#include "lyngraph.h"

namespace cli {

// "FILE: N top-level items, N nodes, E errors, W warnings", the top-level
// items with their flags and declarations by name, classes with their
// members (the published ones and the typed methods as outputs.classes
// has them), the nodes by kind, exports and required libraries.
void PrintSummary(FILE *out, const std::string &file, _sgraph *g, int errors, int warnings,
                  const UnitOutputs &outputs);

}  // namespace cli
