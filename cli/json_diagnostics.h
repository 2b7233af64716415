// --diagnostics=json: one JSON object per message and line.
#pragma once

#include <string>

#include "diagnostic.h"

namespace cli {

// {"file":..,"line":..,"column":..,"severity":"error","code":"E0218",
//  "number":3221225690,"text":..,"notes":[{"file":..,"line":..,"text":..}]}
// ("column" only when known, in notes as well); ends with a line feed.
std::string JsonDiagnosticLine(const Diagnostic &d);

}  // namespace cli
