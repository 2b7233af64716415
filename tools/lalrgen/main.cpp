// lalrgen: writes parse_tables.cpp and parse_tables.h for a grammar and
// prints a summary; fails unless the automaton has the expected counts.
//
//   lalrgen --grammar FILE --tokens FILE --output-dir DIR
//           [--expect-states N] [--expect-shift-reduce N] [--expect-reduce-reduce N]
//           [--verbose] [--report FILE] [--operand-token NAME]
//
// --verbose lists every conflict with the kernel of its state; --report
// writes the whole automaton (items, actions, gotos) to FILE;
// --operand-token names the token that stands for an operand, for the table
// of tokens after which one may come.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "lalrgen.h"

namespace {

// Covers unreadable input, a grammar that does not generate, an unknown operand token, unexpected
// counts and failed writes; a rejected command line gives kExitUsage instead.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct Options {
    // The keys keep their dashes. A repeated option overwrites its earlier value, so the last one
    // counts.
    std::map<std::string, std::string> values;  // "--grammar" -> path, ...
    bool verbose = false;
};

// ParseOptions rejects a name that is not listed here, so a new option with a value needs an entry
// as well as the code that reads it.
const char *const kValueOptions[] = {"--grammar", "--tokens", "--output-dir", "--report", "--operand-token",
                                     "--expect-states", "--expect-shift-reduce",
                                     "--expect-reduce-reduce"};

bool TakesValue(const std::string &name)
{
    for (const char *option : kValueOptions) {
        if (name == option) return true;
    }
    return false;
}

// Accepts both "--name value" and "--name=value". Returns false on an unknown name, a missing
// value or the absence of a required option.
bool ParseOptions(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        // Only the first '=' splits, so "--report=a=b" gives the name "--report" and the value
        // "a=b".
        const size_t equals = arg.find('=');
        const bool inlineValue = equals != std::string::npos;
        if (inlineValue) {
            value = arg.substr(equals + 1);
            arg.resize(equals);
        }
        // "--verbose=1" does not match here and is then rejected by TakesValue, since the flag
        // takes no value.
        if (arg == "--verbose" && !inlineValue) {
            options.verbose = true;
            continue;
        }
        if (!TakesValue(arg)) return false;
        if (!inlineValue) {
            // Stepping i here keeps the loop from reading the value as an option. The value is
            // taken whatever it looks like: "--report --verbose" names a report file "--verbose".
            if (++i == argc) return false;
            value = argv[i];
        }
        options.values[arg] = value;
    }
    return options.values.count("--grammar") && options.values.count("--tokens") &&
           options.values.count("--output-dir");
}

bool ReadFile(const std::string &path, std::string &text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // An empty file leaves text empty and still counts as read, because only a failed open returns
    // false.
    text = buffer.str();
    return true;
}

// Writes through a temporary file so that a failed run leaves no partial output.
bool WriteFile(const std::string &path, const std::string &text)
{
    const std::string temporary = path + ".tmp";
    {
        // The inner block closes the stream before the rename, as some platforms refuse to rename
        // an open file.
        std::ofstream out(temporary, std::ios::binary);
        // Flushing here brings out errors in buffered writes while the target is still untouched.
        if (!out || !(out << text) || !out.flush()) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// Compares a count with its --expect-... option, if given.
bool CountMatches(const Options &options, const char *option, const char *what, size_t count)
{
    const auto it = options.values.find(option);
    // The comparison is between decimal texts, so "42" matches a count of 42 but "042" does not.
    if (it == options.values.end() || it->second == std::to_string(count)) return true;
    std::cerr << "lalrgen: " << count << " " << what << ", expected " << it->second << "\n";
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    Options options;
    // Options are checked before the old tables are removed, so a usage error leaves them in
    // place.
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << "usage: lalrgen --grammar FILE --tokens FILE --output-dir DIR\n"
                     "               [--expect-states N] [--expect-shift-reduce N]\n"
                     "               [--expect-reduce-reduce N] [--verbose] [--report FILE]\n"
                     "               [--operand-token NAME]\n";
        return kExitUsage;
    }
    const std::string grammarPath = options.values["--grammar"];
    const std::string tokensPath = options.values["--tokens"];
    const std::string outputDir = options.values["--output-dir"];
    const std::string headerPath = outputDir + "/parse_tables.h";
    const std::string sourcePath = outputDir + "/parse_tables.cpp";
    // A stale table must not survive a failed run.
    std::remove(headerPath.c_str());
    std::remove(sourcePath.c_str());

    std::string grammarText, tokensText;
    // Comparing addresses, not path texts, picks the destination, so both texts are filled even if
    // the two options name the same file.
    for (const std::string *path : {&grammarPath, &tokensPath}) {
        if (!ReadFile(*path, path == &grammarPath ? grammarText : tokensText)) {
            std::cerr << "lalrgen: cannot read " << *path << "\n";
            return kExitFailure;
        }
    }
    lalrgen::Generated generated;
    std::vector<std::string> errors;
    const bool ok = lalrgen::Generate(grammarText, grammarPath, tokensText, tokensPath, generated, errors);
    for (const std::string &error : errors) std::cerr << error << "\n";
    if (!ok) return kExitFailure;
    // Generate leaves operandSymbol at -1, so it has to be set before the emitters receive the
    // result. It holds a symbol index, not a token number, and the search covers terminals only,
    // so a nonterminal's name is refused.
    if (options.values.count("--operand-token")) {
        const std::string &name = options.values["--operand-token"];
        for (int t = 0; t < generated.grammar.terminalCount; ++t) {
            if (generated.grammar.Name(t) == name) generated.operandSymbol = t;
        }
        if (generated.operandSymbol < 0) {
            std::cerr << "lalrgen: --operand-token " << name << " is not a token of the grammar\n";
            return kExitFailure;
        }
    }

    std::cout << lalrgen::SummaryReport(generated);
    if (options.verbose) std::cout << lalrgen::ConflictReport(generated);
    // The report is written before the counts are checked, so it is there to explain a mismatch.
    if (options.values.count("--report") &&
        !WriteFile(options.values["--report"],
                   lalrgen::ConflictReport(generated) + "\n" + lalrgen::StateReport(generated))) {
        std::cerr << "lalrgen: cannot write " << options.values["--report"] << "\n";
        return kExitFailure;
    }
    bool countsMatch = CountMatches(options, "--expect-states", "states", generated.automaton.states.size());
    // Unlike &&, &= still makes the call after an earlier mismatch, so one run prints every count
    // that differs.
    countsMatch &= CountMatches(options, "--expect-shift-reduce", "shift/reduce conflicts",
                                generated.actions.shiftReduceCount);
    countsMatch &= CountMatches(options, "--expect-reduce-reduce", "reduce/reduce conflicts",
                                generated.actions.reduceReduceCount);
    // Returning before the writes leaves the output directory without either table file, since the
    // old ones were removed at the start.
    if (!countsMatch) {
        std::cerr << "lalrgen: " << grammarPath << " does not give the expected automaton\n";
        return kExitFailure;
    }
    if (!WriteFile(headerPath, lalrgen::EmitHeader(generated, grammarPath)) ||
        !WriteFile(sourcePath, lalrgen::EmitSource(generated, grammarPath))) {
        std::cerr << "lalrgen: cannot write the tables to " << outputDir << "\n";
        return kExitFailure;
    }
    return 0;
}
