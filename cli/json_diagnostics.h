// --diagnostics=json: one JSON object per message and line.
#pragma once

#include <cstdio>
#include <string>

#include "diagnostic.h"

namespace cli {

// {"file":..,"line":..,"column":..,"severity":"error","code":"E0218",
//  "number":3221225690,"text":..,"notes":[{"file":..,"line":..,"text":..}]}
// ("column" only when known, in notes as well; "code" and "number" only for
// a message of the catalog, not for the command's own: a generated-method
// note, a file that cannot be read); ends with a line feed. A file name
// that is not UTF-8 shows U+FFFD for each byte that is not, and "fileUri"
// follows "file" with its bytes, %XX where they are no unreserved character
// (as the SARIF log's "uri").
std::string JsonDiagnosticLine(const lynerr::Diagnostic &d);

// Writes each diagnostic on out as a JSON line as it is reported; its notes
// are those it is reported with (the command reports whole diagnostics).
class JsonRenderer final : public lynerr::DiagnosticConsumer {
public:
    explicit JsonRenderer(FILE *out) : out_(out) {}
    void Report(const lynerr::Diagnostic &d) override;

private:
    FILE *out_;
};

}  // namespace cli
