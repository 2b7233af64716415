// Make dependency rules (-M, -MD), as cc writes them: a rule's target,
// then the file and every file it read, each once, long lines continued
// with a backslash ("a.o: a.src inc/defs.ch", and a backslash at its end
// when " inc/more.ch" follows on the next line).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "command_options.h"

namespace cli {

// A name as make reads it in a rule: a space or tab after a backslash
// (the backslashes before it doubled), "#" as "\#", "$" as "$$".
std::string MakeEscaped(const std::string &name);

// The target of a source's rule when -MT gives none: its name without its
// directory, the extension replaced by ".o" (src/a.src gives a.o), as cc
// names the object file, escaped; "-" for the standard input, as cc does.
std::string DefaultTarget(const std::string &source);

// The rule: targets (as given: -MT takes a target as make should read it),
// then the files, each once in the order first read, escaped, the
// standard input left out; lines of at most 75 characters where the names
// allow, continued with a backslash.
std::string DependencyRule(const std::vector<std::string> &targets, const std::vector<std::string> &files);

// "out/x.json" gives "out/x.d", "a" gives "a.d".
std::string DependencyFileFor(const std::string &path);

// Where the rules of a source go: -MF FILE; with -M otherwise the run's
// output ("", standard output or -o); with -MD beside the output (-o), or
// else beside the source.
std::string DependencyDestination(const Command &cmd, const std::string &source);

// The rules a run writes to files, gathered by file in the order they
// came, each file written once at the end.
class DependencyFiles {
public:
    void Add(const std::string &destination, const std::string &rule);
    // Writes every file; those that could not be written, each with its
    // message.
    std::vector<std::pair<std::string, std::string>> Write() const;

private:
    std::vector<std::pair<std::string, std::string>> files_;  // destination, rules
};

}  // namespace cli
