// One FILE through the light preprocessor and the front end: its messages
// in positions of the original files, and its dumps.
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
    std::vector<Diagnostic> diagnostics;  // warnings left out with -w
    int errors = 0;
    int warnings = 0;
};

// Set up what stays the same for every file: the token and parse-trace
// listings go to dumps, messages are kept, not printed by the library.
void PrepareCompiles(const Command &cmd, FILE *dumps);

// Compile `path` (text: its contents when already read, as for "-"), with
// its dumps written to `dumps`.
FileResult CompileFile(const Command &cmd, const std::string &path, const std::string *text, FILE *dumps);

}  // namespace cli
