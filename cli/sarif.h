// --sarif FILE: the messages of all files as one SARIF 2.1.0 log, with a rule
// for every message of the catalog, as code-scanning tools read it.
#pragma once

#include <string>
#include <vector>

#include "diagnostic.h"

namespace cli {

// notifications: problems of the run itself (a file that cannot be read);
// they make the invocation unsuccessful.
std::string SarifLog(const std::vector<lynerr::Diagnostic> &results,
                     const std::vector<std::string> &notifications);

// A file name as a URI reference: relative names stay relative, absolute
// ones become file:// URIs; bytes outside the unreserved set are %XX.
std::string FileUri(const std::string &file);

}  // namespace cli
