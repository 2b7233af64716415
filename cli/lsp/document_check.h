// A document compiled as the command compiles a file, its includes read
// from the open documents first: the messages, as the diagnostics of
// textDocument/publishDiagnostics, for each file they name.
#pragma once

#include <string>
#include <vector>

#include "command_options.h"
#include "lsp/documents.h"
#include "lsp/json_value.h"

namespace cli::lsp {

// file:///a%20b.src is /a b.src; a URI of another scheme names itself.
std::string PathOfUri(const std::string &uri);
std::string UriOfPath(const std::string &path);

struct FileDiagnostics {
    std::string uri;
    JsonValue diagnostics;  // an array of Diagnostic objects
};

// The document's own diagnostics first (there even when empty), then those
// of each other file a message names.
std::vector<FileDiagnostics> CheckDocument(const UnitSettings &settings, const std::string &uri,
                                           const Documents &open, Encoding encoding);

}  // namespace cli::lsp
