// One FILE of the command: read, compiled as a unit, its dumps written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "command_options.h"
#include "compile_unit.h"
#include "diagnostic.h"
#include "source_file.h"

namespace cli {

struct FileResult {
    std::string name;             // as messages name it ("<stdin>" for -)
    bool failed = false;          // not compiled: `failure` says why
    std::string failure;          // "cannot read 'x.src': No such file or directory"
    // Warnings left out with -w; after the front end's own, a note for each
    // method it generated, with --show-generated.
    lynerr::DiagnosticCollector diagnostics;
    // For the .dtl files, which the command writes at the end of the run
    // (DocumentationFiles): the unit's documentation and the files it read.
    std::vector<DocumentationSection> documentation;
    std::vector<std::string> files;
};

// Where a file's output goes.
struct FileOutputs {
    FILE *debug;  // the front end's debug print (--print-graph, --dump-scanner): standard output
    FILE *dumps;  // the token listing, the parse trace, the graph and the summary: standard output or -o
    // Called just before the file's graph goes to dumps (the frame of a
    // document of several graphs goes there).
    std::function<void()> beforeGraph;
};

// The text of a file of the command line: given (the standard input's,
// read already) or read from path into block. False when it cannot be
// read, with r.failed and r.failure saying why.
bool SourceOfFile(const std::string &path, const std::string *given, uint64_t maxFileSize, SourceText &block,
                  std::string_view &source, FileResult &r);

// Compile `path` (text: its contents when already read, as for "-").
FileResult CompileFile(const Command &cmd, const std::string &path, const std::string *text,
                       const FileOutputs &outputs);

}  // namespace cli
