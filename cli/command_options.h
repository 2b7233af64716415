// The command's option definitions and switch parsing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "preprocess.h"
#include "source_reading.h"

namespace cli {

enum class GraphFormat { None, Text, Json, Dot, Html };
enum class DiagnosticsFormat { Text, Json };
enum class ColorMode { Auto, Always, Never };
enum class PreprocessMode { Full, Light, None };
// What the run writes for each file: its compile's outputs, its
// preprocessed text (-E) or its make dependency rule (-M).
enum class RunOutput { Compile, Preprocessed, Dependencies };

// An entry of the front end's option table set for a run: switched on or
// off, or given a value (which switches it on).
struct OptionSetting {
    int number;
    bool on;
    bool hasValue;
    int value;
};

// What a compile unit is given (CompileUnit): everything its result
// depends on besides its file name and text.
struct UnitSettings {
    std::vector<OptionSetting> options;  // applied in order to the definitions (DefineOptions)
    PreprocessMode preprocess = PreprocessMode::Full;
    std::vector<std::string> includeDirs;
    std::vector<pp::Define> defines;
    // Read before every file by the full preprocessor: the built-in
    // standard command header (--no-std: not), then these files (--include).
    bool standardHeader = true;
    std::vector<std::string> preludeFiles;
    // Those read once for the run (PreparePreludes), or null.
    std::shared_ptr<const pp::PreludeState> preparedPreludes;
    bool tracePreprocessor = false;  // a note for each rule applied (--trace-pp)
    pp::FileReader readFile;  // how #include reads a file; null: from disk
    bool warnings = true;     // false: warnings are left out (-w)
    bool tokens = false;      // the token listing, as TokenListing lines
    bool traceParse = false;  // the parse trace, as ParseTrace lines
    uint64_t maxFileSize = lyntext::kDefaultMaxFileSize;  // a larger file or include is not read
};

// The make dependency rules of -M and -MD.
struct DependencyOptions {
    bool alongside = false;            // -MD: also write them while compiling
    std::string file;                  // -MF: where they go (else see README)
    std::vector<std::string> targets;  // -MT: the rules' targets (else FILE.o)
};

struct Command {
    std::vector<std::string> files;
    UnitSettings unit;
    RunOutput runOutput = RunOutput::Compile;
    DependencyOptions dependencies;

    // Dumps, to `output` (standard output when empty); the token listing
    // and the parse trace are asked for in `unit`.
    GraphFormat dumpGraph = GraphFormat::None;
    bool summary = false;
    std::string output;

    // Messages.
    DiagnosticsFormat diagnostics = DiagnosticsFormat::Text;
    std::string sarif;
    ColorMode color = ColorMode::Auto;
    bool warningsAsErrors = false;
    bool showGenerated = false;  // a note for each method the front end generates
    bool allMessages = false;  // show the follow-on messages too (text)

    int jobs = 1;

    // The .dtl files (--doc): in this directory instead of beside the
    // class's source when not empty.
    std::string docDir;

    bool help = false;
    bool lsp = false;  // --lsp: the language server on standard input and output
    bool version = false;
    bool listMessages = false;
    std::string explain;
};

// Define the 64 options of the table with their names and initial states
// (implicit MAIN routine and long names on).
void DefineOptions();
// Define them, then set them as settings has them.
void SetUpOptions(const std::vector<OptionSetting> &settings);

// Parse argv into cmd; the options it names are recorded in cmd.unit, not
// set (DefineOptions must have defined the table, whose names it reads).
// On a usage error returns false with a one-line message in error.
bool ParseCommandLine(int argc, char **argv, Command &cmd, std::string &error);

// The --help text: usage, every switch, and the named options that do
// something in the front end.
std::string HelpText();
// What lynrir --lsp --help says.
std::string LanguageServerHelpText();

// The names --NAME takes from the tables here: the command's own on/off
// switches, then the named options, each with whether --help lists it (the
// tests hold the help text to them).
struct OptionName {
    const char *name;
    bool listed;
};
std::vector<OptionName> OptionNames();

}  // namespace cli
