// The command's option definitions and switch parsing.
#pragma once

#include <string>
#include <vector>

namespace cli {

enum class GraphFormat { None, Text, Json, Dot };

struct Command {
    std::vector<std::string> files;
    GraphFormat dumpGraph = GraphFormat::None;
    bool tokens = false;
    bool traceParse = false;
    bool summary = false;
    bool help = false;
    bool version = false;
};

// Define the 64 options of the table with their names and initial states
// (implicit MAIN routine and long names on).
void DefineOptions();

// Parse argv into cmd, setting options on the way. On a usage error returns
// false with a one-line message in error.
bool ParseCommandLine(int argc, char **argv, Command &cmd, std::string &error);

// The --help text.
const char *HelpText();
// The options table part of --help: number, name, meaning.
std::string OptionListing();

}  // namespace cli
