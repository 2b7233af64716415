// -j N: files compiled in N worker processes (the front end runs one
// compile at a time per process). Each worker takes every Nth file and
// sends back, per file, its result (the diagnostics, the generated-method
// notes among them), what goes to standard output, and its dumps; the
// results are handed on in command-line order.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "command_options.h"
#include "compile_file.h"

namespace cli {

struct WorkerOutput {
    FileResult result;
    std::string standardOutput;  // the front end's debug print, and the dumps when they go to standard output
    std::string dumps;           // the dumps when -o sends them to a file
    // Where the file's graph begins among the dumps (in standardOutput
    // without -o), so that the frame of the document can go before it as
    // when the file is compiled in the command's own process; npos: none.
    size_t graphAt = std::string::npos;

    // What goes to the stream of the dumps.
    std::string &Dumps(const Command &cmd) { return cmd.output.empty() ? standardOutput : dumps; }
};

// texts: contents already read, by file argument (the standard input).
// Calls done(index, output) for every file, in index order.
void CompileInWorkers(const Command &cmd, const std::map<std::string, std::string> &texts,
                      const std::function<void(size_t, WorkerOutput &)> &done);

}  // namespace cli
