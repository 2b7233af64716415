// One FILE of the command: read, compiled as a unit, its dumps written.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "command_options.h"
#include "diagnostic.h"

namespace cli {

struct FileResult {
    std::string name;             // as messages name it ("<stdin>" for -)
    bool failed = false;          // not compiled: `failure` says why
    std::string failure;          // "cannot read 'x.src': No such file or directory"
    lynerr::DiagnosticCollector diagnostics;  // warnings left out with -w
};

// Compile `path` (text: its contents when already read, as for "-"). The
// front end's own lines go to `lines`, the token listing, the parse trace
// and the dumps to `dumps` (the same stream unless -o).
FileResult CompileFile(const Command &cmd, const std::string &path, const std::string *text, FILE *lines,
                       FILE *dumps);

}  // namespace cli
