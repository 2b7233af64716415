// The command's option definitions and switch parsing.
#pragma once

#include <string>
#include <vector>

#include "preprocess.h"

namespace cli {

enum class GraphFormat { None, Text, Json, Dot, Html };
enum class DiagnosticsFormat { Text, Json };
enum class ColorMode { Auto, Always, Never };
enum class PreprocessMode { Light, None };

struct Command {
    std::vector<std::string> files;

    // Dumps, to `output` (standard output when empty).
    GraphFormat dumpGraph = GraphFormat::None;
    bool tokens = false;
    bool traceParse = false;
    bool summary = false;
    std::string output;

    // Messages.
    DiagnosticsFormat diagnostics = DiagnosticsFormat::Text;
    std::string sarif;
    ColorMode color = ColorMode::Auto;
    bool warnings = true;
    bool warningsAsErrors = false;

    // Preprocessing.
    PreprocessMode preprocess = PreprocessMode::Light;
    std::vector<std::string> includeDirs;
    std::vector<pp::Define> defines;

    int jobs = 1;

    bool help = false;
    bool version = false;
    bool listMessages = false;
    std::string explain;
};

// Define the 64 options of the table with their names and initial states
// (implicit MAIN routine and long names on).
void DefineOptions();

// Parse argv into cmd, setting options on the way. On a usage error returns
// false with a one-line message in error.
bool ParseCommandLine(int argc, char **argv, Command &cmd, std::string &error);

// The --help text: usage, every switch, and the named options that do
// something in the front end.
std::string HelpText();

}  // namespace cli
