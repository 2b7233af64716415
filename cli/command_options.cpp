// Option names and switches of the lynrir command.
#include "command_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "lynrir/lynrir.h"

namespace cli {
namespace {

struct OptionDefinition {
    int number;
    const char *name;
    int initial;
    const char *meaning;
};

// Options the front end or its pragmas read; every other entry is defined
// as "optionN" so that it can still be switched by name.
const OptionDefinition kOptions[] = {
    {6, "debug-info", 0, "debug information (switched by #pragma DEBUG)"},
    {8, "implicit-main", 1, "statements before the first routine form a routine MAIN"},
    {15, "else-markers", 0, "with VALUE bit 0x100: an empty statement heads every ELSE and OTHERWISE"},
    {18, "warn-method-class", 0, "warn when a method's class is taken from the only class of the file"},
    {23, "long-names", 1, "names keep their full length (off: 10 significant characters)"},
    {37, "oem2ansi", 0, "character conversion (switched by #pragma OEM2ANSI)"},
    {38, "ansi2oem", 0, "character conversion (switched by #pragma ANSI2OEM)"},
    {42, "dump-scanner", 0, "with print-graph: dump the scanner buffer first"},
    {43, "print-graph", 0, "print the syntax graph after each file"},
    {44, "dtl", 0, "append the documentation of published classes to FILE.dtl"},
};

constexpr int kOptionCount = 64;
char genericNames[kOptionCount][12];

const OptionDefinition *Named(int n)
{
    for (const OptionDefinition &d : kOptions)
        if (d.number == n)
            return &d;
    return nullptr;
}

// VALUE: decimal or 0x hexadecimal, within 32 bits.
bool ParseNumber(const char *text, int &value)
{
    if (!*text)
        return false;
    errno = 0;
    char *end = nullptr;
    long long v = std::strtoll(text, &end, (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) ? 16 : 10);
    if (errno || *end || v < -2147483648LL || v > 4294967295LL)
        return false;
    value = static_cast<int>(static_cast<uint32_t>(v));
    return true;
}

// "N[=VALUE]" of --option.
bool SetByNumber(const std::string &spec, std::string &error)
{
    size_t eq = spec.find('=');
    int n = 0;
    if (!ParseNumber(spec.substr(0, eq).c_str(), n) || (!OptionIsDefined(n) && n != 0)) {
        error = "--option: no option numbered '" + spec.substr(0, eq) + "'";
        return false;
    }
    if (eq == std::string::npos) {
        OptionSet(n, 1);
        return true;
    }
    int value = 0;
    if (!ParseNumber(spec.c_str() + eq + 1, value)) {
        error = "--option: VALUE must be a decimal or 0x hexadecimal number: '" + spec + "'";
        return false;
    }
    OptionSetInt(n, value);
    return true;
}

// "--NAME", "--NAME=VALUE" or "--no-NAME", NAME found through OptionGet.
bool SetByName(const std::string &arg, std::string &error)
{
    std::string text = arg.substr(2);
    bool off = text.rfind("no-", 0) == 0;
    if (off)
        text = text.substr(3);
    OptionRecord *o = OptionGet(const_cast<char *>(text.c_str()));
    if (!o) {
        error = "unknown option '" + arg + "' (see --help)";
        return false;
    }
    std::string rest = text.substr(std::strlen(o->name));
    if (rest.empty()) {
        OptionSet(o->number, off ? 0 : 1);
        return true;
    }
    int value = 0;
    if (off || rest[0] != '=' || !ParseNumber(rest.c_str() + 1, value)) {
        error = "unknown option '" + arg + "' (see --help)";
        return false;
    }
    OptionSetInt(o->number, value);
    return true;
}

bool ParseGraphFormat(const std::string &arg, GraphFormat &format)
{
    static const struct {
        const char *text;
        GraphFormat format;
    } kFormats[] = {{"--dump-graph", GraphFormat::Text},
                    {"--dump-graph=text", GraphFormat::Text},
                    {"--dump-graph=json", GraphFormat::Json},
                    {"--dump-graph=dot", GraphFormat::Dot}};
    for (const auto &f : kFormats)
        if (arg == f.text) {
            format = f.format;
            return true;
        }
    return false;
}

}  // namespace

void DefineOptions()
{
    InitOptions();
    for (int n = 0; n < kOptionCount; ++n) {
        if (const OptionDefinition *d = Named(n)) {
            OptionNew(n, const_cast<char *>(d->name), d->initial, 0);
        } else {
            std::snprintf(genericNames[n], sizeof genericNames[n], "option%d", n);
            OptionNew(n, genericNames[n], 0, 0);
        }
    }
}

bool ParseCommandLine(int argc, char **argv, Command &cmd, std::string &error)
{
    bool filesOnly = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (filesOnly || arg.empty() || arg[0] != '-' || arg == "-") {
            cmd.files.push_back(arg);
        } else if (arg == "--") {
            filesOnly = true;
        } else if (arg == "--help" || arg == "-h") {
            cmd.help = true;
        } else if (arg == "--version") {
            cmd.version = true;
        } else if (arg == "--tokens") {
            cmd.tokens = true;
        } else if (arg == "--trace-parse") {
            cmd.traceParse = true;
        } else if (arg == "--summary") {
            cmd.summary = true;
        } else if (arg.rfind("--dump-graph", 0) == 0) {
            if (!ParseGraphFormat(arg, cmd.dumpGraph)) {
                error = "--dump-graph takes text, json or dot: '" + arg + "'";
                return false;
            }
        } else if (arg == "--option" || arg.rfind("--option=", 0) == 0) {
            std::string spec;
            if (arg == "--option") {
                if (++i >= argc) {
                    error = "--option needs N[=VALUE]";
                    return false;
                }
                spec = argv[i];
            } else {
                spec = arg.substr(9);
            }
            if (!SetByNumber(spec, error))
                return false;
        } else if (arg == "--short-names") {
            OptionSet(23, 0);
        } else if (arg == "--doc") {
            OptionSet(44, 1);
        } else if (arg.rfind("--", 0) == 0) {
            if (!SetByName(arg, error))
                return false;
        } else {
            error = "unknown option '" + arg + "' (see --help)";
            return false;
        }
    }
    return true;
}

std::string OptionListing()
{
    std::string out;
    for (const OptionDefinition &d : kOptions) {
        char line[256];
        std::snprintf(line, sizeof line, "  %2d  --%-18s %s%s\n", d.number, d.name, d.meaning,
                      d.initial ? " [on]" : "");
        out += line;
    }
    return out;
}

const char *HelpText()
{
    return "usage: lynrir [options] FILE...\n"
           "\n"
           "Compiles each preprocessed source FILE into its syntax graph and reports\n"
           "the errors and warnings found; FILE - reads the standard input (messages\n"
           "name it <stdin>). Exit status: 0 when no file had errors, 1 when one had,\n"
           "2 on a usage or file error (the other files are still compiled).\n"
           "\n"
           "Options:\n"
           "  --dump-graph[=text|json|dot]  print each file's syntax graph on standard\n"
           "                                output (default form: text)\n"
           "  --tokens                      print each token as the parser reads it:\n"
           "                                LINE STREAMLINE NUMBER NAME VALUE, where VALUE\n"
           "                                is the number of INTEGER, LOGICAL, operator and\n"
           "                                INIT/EXIT priority tokens, the text in double\n"
           "                                quotes for names, strings and macros (\\\", \\\\ and\n"
           "                                control bytes written as \\xNN), a REAL as its\n"
           "                                shortest exact text '/' its decimals, else '-'\n"
           "  --trace-parse                 print each reduction ('reduce RULE LHS') and\n"
           "                                each syntax error as the parser meets it\n"
           "  --summary                     print a summary of each file's graph\n"
           "  --no-implicit-main            statements before the first routine are an\n"
           "                                error (option 8 off)\n"
           "  --short-names                 names keep 10 significant characters\n"
           "                                (option 23 off)\n"
           "  --doc                         append the documentation of each published\n"
           "                                class to a .dtl file beside the source file\n"
           "                                it is declared in (option 44 on)\n"
           "  --option N[=VALUE]            switch option N on, or set its VALUE (decimal\n"
           "                                or 0x hexadecimal)\n"
           "  --NAME[=VALUE], --no-NAME     switch an option by name (below, or optionN)\n"
           "  --help, --version\n"
           "\n"
           "Named options:\n";
}

}  // namespace cli
