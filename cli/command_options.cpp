// Option names and switches of the lynrir command. Every on/off switch has
// a --NAME and a --no-NAME form (and takes =yes/=no, =on/=off, =1/=0).
#include "command_options.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "lynrir/lynrir.h"

namespace cli {
namespace {

// One named front-end option. DefineOptions hands number, name and initial to OptionNew. A null
// meaning does not stop the option from being set by name; it keeps the option out of HelpText and
// makes OptionNames mark it false.
struct OptionDefinition {
    int number;
    const char *name;
    int initial;
    const char *meaning;  // null: not listed (nothing in the front end reads it from the command line)
};

// Options the front end or its pragmas read; every other entry is defined
// as "optionN" so that it can still be switched by name.
const OptionDefinition kOptions[] = {
    {6, "debug-info", 0, nullptr},  // switched by #pragma DEBUG, read by a back end
    {8, "implicit-main", 1, "statements before the first routine form a routine MAIN"},
    {15, "else-markers", 0, "with a VALUE that has bit 0x100: an empty statement heads every ELSE and OTHERWISE"},
    {18, "warn-method-class", 0, "warn when a method's class is taken from the only class of the file"},
    {23, "long-names", 1, "names keep their full length (off: 10 significant characters)"},
    {37, "oem2ansi", 0, nullptr},   // switched by #pragma OEM2ANSI
    {38, "ansi2oem", 0, nullptr},   // switched by #pragma ANSI2OEM
    {42, "dump-scanner", 0, "with print-graph: the front end prints its scanner buffer first"},
    {43, "print-graph", 0,
     "the front end itself prints each graph in the text form on standard output (as --dump-graph=text, "
     "but always to standard output: prefer --dump-graph)"},
    {44, "dtl", 0, "write the documentation of published classes to FILE.dtl (as --doc)"},
};

// Numbers run from 0 to 63. The name table, DefineOptions and the digit arithmetic in GenericNames
// all depend on this bound. That arithmetic writes at most two digits, so a count above 100 would
// need a third digit there.
constexpr int kOptionCount = 64;
// "option0" to "option63", made by the compiler: every compile unit defines
// the table afresh, and formatting 64 names each time would cost more than
// the start of a small compile.
struct GenericNames {
    // The zero initializer supplies the terminators: the loop writes only the letters and digits.
    // The longest name, "option63", takes 8 characters and its zero, which fits in 12.
    char names[kOptionCount][12] = {};
    constexpr GenericNames()
    {
        // Spells each name character by character, because this has to run in a constant
        // expression. For n = 7 only the last digit is written, giving "option7"; for n = 42 the
        // tens digit 42 / 10 = 4 comes first and then 42 % 10 = 2, giving "option42".
        for (int n = 0; n < kOptionCount; ++n) {
            const char prefix[] = "option";
            int i = 0;
            for (; prefix[i]; ++i)
                names[n][i] = prefix[i];
            if (n >= 10)
                names[n][i++] = static_cast<char>('0' + n / 10);
            names[n][i] = static_cast<char>('0' + n % 10);
        }
    }
};
// A namespace-scope constant, so the name pointers that DefineOptions passes to OptionNew stay
// valid for the whole run, whether or not the option table copies them.
constexpr GenericNames kGenericNames;

// The entry of kOptions with number n, or null when n has no name of its own; DefineOptions then
// falls back to the generic name. A linear search is enough for a table this short. If two entries
// had the same number, the first would win.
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
    // An empty text must be refused here: strtoll would convert nothing, leave end at the
    // terminator and errno at 0, and the tests below would take it for a valid 0.
    if (!*text)
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so an earlier failure would
    // otherwise make a good number look bad.
    errno = 0;
    char *end = nullptr;
    // Base 16 is chosen only for a leading 0x or 0X, so a plain leading zero does not mean octal:
    // "010" is ten. A sign before the prefix is not recognised: "-0x10" is read in base 10, stops
    // at the x and is refused by the *end test.
    long long v = std::strtoll(text, &end, (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) ? 16 : 10);
    // The range joins the signed and the unsigned 32-bit ranges, so a bit pattern may be written
    // either way: 0xFFFFFFFF and -1 both store -1. Trailing characters, as in "12k", leave *end
    // nonzero and are refused. On failure value keeps what it held.
    if (errno || *end || v < -2147483648LL || v > 4294967295LL)
        return false;
    value = static_cast<int>(static_cast<uint32_t>(v));
    return true;
}

// A size for --max-file-size: a number of bytes, or of KiB, MiB or GiB with
// K, M or G after it; from 1 byte to 4 GiB (the front end takes a 32-bit
// length).
bool ParseSize(const std::string &text, uint64_t &bytes)
{
    // Each suffix as a power of two: K multiplies by 1024, that is, shifts left by 10 bits.
    static constexpr struct {
        char suffix;
        int shift;
    } kUnits[] = {{'K', 10}, {'M', 20}, {'G', 30}};
    size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])))
        ++digits;
    // After the digits at most one character may follow, the unit. The limit of 10 digits also
    // keeps the shift below from wrapping: 9999999999 shifted by 30 is about 1.07e19, still under
    // the 64-bit limit of about 1.84e19, so the range test at the end sees the true size.
    if (digits == 0 || digits > 10 || text.size() > digits + 1)
        return false;
    int shift = 0;
    if (text.size() > digits) {
        const char suffix = static_cast<char>(std::toupper(static_cast<unsigned char>(text[digits])));
        // -1 stands for "no such unit" until the table supplies a shift. Starting from 0 would let
        // "5X" pass as 5 bytes.
        shift = -1;
        for (const auto &u : kUnits)
            if (u.suffix == suffix)
                shift = u.shift;
        if (shift < 0)
            return false;
    }
    // stoull cannot throw here, since the text is 1 to 10 digits. "2G" gives 2 << 30 = 2147483648.
    // "4G" gives 4294967296, exactly the upper bound, and is accepted; "5G" and "0" are refused.
    // bytes is written even when the range test then fails, so a caller must not use it after
    // false.
    bytes = std::stoull(text.substr(0, digits)) << shift;
    return bytes >= 1 && bytes <= (uint64_t{4} << 30);
}

// One accepted spelling of a switch value and what it stands for. The tables of these below let
// ParseWord serve booleans and enums alike.
template <typename T>
struct Word {
    const char *text;
    T value;
};

// Compares whole words and minds case, so "Yes" does not match "yes". The table length N is
// deduced from the array. When nothing matches, out is left alone, which lets callers pass a field
// of Command directly.
template <typename T, size_t N>
bool ParseWord(const std::string &text, const Word<T> (&words)[N], T &out)
{
    for (const Word<T> &w : words)
        if (text == w.text) {
            out = w.value;
            return true;
        }
    return false;
}

// The spellings that ParseSwitch takes after "=". ParseCommandLine also consults this table to
// tell --color=yes from --color=auto.
constexpr Word<bool> kOnOff[] = {{"1", true}, {"yes", true}, {"on", true}, {"true", true},
                                 {"0", false}, {"no", false}, {"off", false}, {"false", false}};

// Settings are appended, not merged, and SetUpOptions applies them in the same order, so the last
// one on the command line wins: --doc-dir out --no-doc ends with option 44 switched off.
void RecordSwitch(Command &cmd, int n, bool on) { cmd.unit.options.push_back({n, on, false, 0}); }
// Marks the setting as having a value, which makes SetUpOptions call OptionSetInt and ignore the
// on flag.
void RecordValue(Command &cmd, int n, int value) { cmd.unit.options.push_back({n, true, true, value}); }

// "N[=VALUE]" of --option.
bool SetByNumber(const std::string &spec, Command &cmd, std::string &error)
{
    // Splits at the first "=". Without one, eq is npos and substr(0, eq) is the whole spec. "8"
    // switches option 8 on; "8=0x10" records the value 16 for it.
    size_t eq = spec.find('=');
    int n = 0;
    // Number 0 is let through whatever OptionIsDefined answers for it. Any other number must be
    // defined, so the option table has to be filled before the command line is parsed.
    if (!ParseNumber(spec.substr(0, eq).c_str(), n) || (!OptionIsDefined(n) && n != 0)) {
        error = "--option: no option numbered '" + spec.substr(0, eq) + "'";
        return false;
    }
    if (eq == std::string::npos) {
        RecordSwitch(cmd, n, true);
        return true;
    }
    int value = 0;
    if (!ParseNumber(spec.c_str() + eq + 1, value)) {
        error = "--option: VALUE must be a decimal or 0x hexadecimal number: '" + spec + "'";
        return false;
    }
    RecordValue(cmd, n, value);
    return true;
}

// "--NAME", "--NAME=VALUE" or "--no-NAME", NAME found through OptionGet.
bool SetByName(const std::string &arg, Command &cmd, std::string &error)
{
    // Drops the leading "--"; the caller has already checked that it is there. After that, "no-"
    // is a prefix of the switch and not part of the name looked up.
    std::string text = arg.substr(2);
    bool off = text.rfind("no-", 0) == 0;
    if (off)
        text = text.substr(3);
    // The text passed still carries any "=VALUE", so the lookup has to match a name at its
    // beginning. The cast is there because OptionGet takes a non-const pointer.
    OptionRecord *o = OptionGet(const_cast<char *>(text.c_str()));
    if (!o) {
        error = "unknown option '" + arg + "' (see --help)";
        return false;
    }
    // What remains after the name found tells the forms apart. For "else-markers=0x100" it is
    // "=0x100", which records the value 256 for option 15; for "else-markers" it is empty and the
    // option is just switched.
    std::string rest = text.substr(std::strlen(o->name));
    if (rest.empty()) {
        RecordSwitch(cmd, o->number, !off);
        return true;
    }
    int value = 0;
    // Refuses a value on a --no- form (--no-dtl=1), extra characters after a known name, and a
    // value that is not a number. The same message as for an unknown name is used, as the argument
    // as a whole fits no option.
    if (off || rest[0] != '=' || !ParseNumber(rest.c_str() + 1, value)) {
        error = "unknown option '" + arg + "' (see --help)";
        return false;
    }
    RecordValue(cmd, o->number, value);
    return true;
}

// The command's own on/off switches: --NAME, --no-NAME, --NAME=yes|no.
struct Switch {
    const char *name;
    // Receives the final state, after --no- and =VALUE have been worked out by ParseSwitch. A
    // plain function pointer suffices because the lambdas below capture nothing.
    void (*set)(Command &, bool);
};

// These names are tried before the front end's options, so an entry here hides an option of the
// same name. Most entries set a field of Command; short-names and doc record a numbered option
// instead. short-names is inverted: --short-names switches option 23 (long-names) off, and
// --no-short-names switches it on.
const Switch kSwitches[] = {
    {"tokens", [](Command &c, bool on) { c.unit.tokens = on; }},
    {"trace-parse", [](Command &c, bool on) { c.unit.traceParse = on; }},
    {"summary", [](Command &c, bool on) { c.summary = on; }},
    {"warnings", [](Command &c, bool on) { c.unit.warnings = on; }},
    {"warnings-as-errors", [](Command &c, bool on) { c.warningsAsErrors = on; }},
    {"show-generated", [](Command &c, bool on) { c.showGenerated = on; }},
    {"all-messages", [](Command &c, bool on) { c.allMessages = on; }},
    {"color", [](Command &c, bool on) { c.color = on ? ColorMode::Always : ColorMode::Never; }},
    {"short-names", [](Command &c, bool on) { RecordSwitch(c, 23, !on); }},
    {"doc", [](Command &c, bool on) { RecordSwitch(c, 44, on); }},
    {"std", [](Command &c, bool on) { c.unit.standardHeader = on; }},
    {"trace-pp", [](Command &c, bool on) { c.unit.tracePreprocessor = on; }},
};

// "--NAME", "--no-NAME", "--NAME=yes": 1 matched, 0 not a switch, -1 a bad value.
int ParseSwitch(const std::string &arg, Command &cmd)
{
    std::string text = arg.substr(2);
    bool on = true;
    if (text.rfind("no-", 0) == 0) {
        text = text.substr(3);
        on = false;
    }
    // Cuts the name off at "=", so that the comparison below is with the whole name: "warnings"
    // cannot match "warnings-as-errors".
    size_t eq = text.find('=');
    std::string name = text.substr(0, eq);
    for (const Switch &s : kSwitches) {
        if (name != s.name)
            continue;
        if (eq != std::string::npos) {
            bool value = false;
            // A --no- form takes no value, so --no-summary=yes is a bad value, not a double
            // negative. The word after "=" replaces the state taken from the prefix: --summary=off
            // ends with on being false.
            if (!on || !ParseWord(text.substr(eq + 1), kOnOff, value))
                return name == "color" && on ? 0 : -1;  // --color=WHEN is read elsewhere
            on = value;
        }
        s.set(cmd, on);
        return 1;
    }
    // No match is not yet an error: ParseCommandLine goes on to look for a front-end option of
    // that name.
    return 0;
}

// A value option: "--NAME VALUE", "--NAME=VALUE", and for a short one "-X
// VALUE" or "-XVALUE". Returns whether arg is that option; value empty and
// error set when its value is missing.
bool TakeValue(const std::string &arg, const char *shortName, const char *longName, int argc, char **argv,
               int &i, std::string &value, std::string &error)
{
    // With a null longName this is empty, so each use below tests longName first; otherwise "="
    // would be compared as a prefix.
    std::string longForm = longName ? std::string("--") + longName : std::string();
    bool matched = false;
    if (longName && arg.rfind(longForm + "=", 0) == 0) {
        value = arg.substr(longForm.size() + 1);
        matched = true;
    } else if ((longName && arg == longForm) || (shortName && arg == shortName)) {
        // The value should be the next argument, but there is none. The result is still true,
        // since the argument was recognised; the caller learns of the failure from error.
        if (i + 1 >= argc) {
            error = arg + " needs a value (see --help)";
            value.clear();
            return true;
        }
        // Advances the caller's loop index, so the value is not read again as an argument of its
        // own. It is taken whatever it looks like: in "-o --tokens" the output file is named
        // "--tokens".
        value = argv[++i];
        matched = true;
    } else if (shortName && arg.size() > std::strlen(shortName) && arg.rfind(shortName, 0) == 0) {
        // The attached form: "-Iinc" gives "inc" and "-j4" gives "4". Only the prefix is compared,
        // so a short name claims every argument that begins with it, and a new single-dash switch
        // beginning with -o, -I, -D or -j has to be tested earlier in ParseCommandLine.
        value = arg.substr(std::strlen(shortName));
        matched = true;
    }
    // Catches values that are present but empty, such as "--output=" or an empty next argument, so
    // a caller that sees true and no error has a nonempty value.
    if (matched && value.empty())
        error = arg + " needs a value (see --help)";
    return matched;
}

// There is no word for GraphFormat::None; that state is reached with --no-dump-graph.
constexpr Word<GraphFormat> kGraphFormats[] = {{"text", GraphFormat::Text},
                                               {"json", GraphFormat::Json},
                                               {"dot", GraphFormat::Dot},
                                               {"html", GraphFormat::Html}};
constexpr Word<ColorMode> kColorModes[] = {{"auto", ColorMode::Auto}, {"always", ColorMode::Always},
                                           {"never", ColorMode::Never}};
constexpr Word<DiagnosticsFormat> kDiagnosticsFormats[] = {{"text", DiagnosticsFormat::Text},
                                                           {"json", DiagnosticsFormat::Json}};
constexpr Word<PreprocessMode> kPreprocessModes[] = {{"full", PreprocessMode::Full},
                                                     {"light", PreprocessMode::Light},
                                                     {"none", PreprocessMode::None}};

// What ParseCommandLine cannot tell from one switch alone: switches that
// do not go together.
bool SwitchesFit(const Command &cmd, std::string &error)
{
    // Called once after all arguments are read, so the verdict does not depend on their order:
    // --include may come before or after the --pp it conflicts with.
    const DependencyOptions &deps = cmd.dependencies;
    if (!cmd.unit.preludeFiles.empty() && cmd.unit.preprocess != PreprocessMode::Full) {
        error = "--include needs the full preprocessor (--pp=full, the default)";
        return false;
    }
    // The outputs that need a compiled file. With -E or -M nothing is compiled, so asking for one
    // of them is refused instead of yielding nothing.
    const bool dumps = cmd.dumpGraph != GraphFormat::None || cmd.unit.tokens || cmd.unit.traceParse || cmd.summary;
    if (cmd.runOutput != RunOutput::Compile && dumps) {
        error = std::string(cmd.runOutput == RunOutput::Preprocessed ? "-E writes the preprocessed text"
                                                                     : "-M writes make dependency rules") +
                " and compiles nothing: --dump-graph, --tokens, --trace-parse and --summary go in another run";
        return false;
    }
    // With -MD the rule file's name comes from -MF, else from the -o file, else from each source
    // file. Only in the last case does "-" among the files leave nothing to build a name from.
    // Plain -M is exempt, as it writes the rules instead of compiling.
    if (deps.alongside && cmd.runOutput != RunOutput::Dependencies && deps.file.empty() && cmd.output.empty()) {
        for (const std::string &file : cmd.files)
            if (file == "-") {
                error = "-MD: the standard input has no name to give its .d file: name one with -MF FILE";
                return false;
            }
    }
    return true;
}

}  // namespace

// Fills the option table with its starting values: every number from 0 to 63 gets an entry, under
// its name in kOptions or else its generic one. Because none is left out, --option can reach any
// of them, and --option30 works as a name.
void DefineOptions()
{
    // Has to come before the OptionNew calls, which then add to a freshly initialised table.
    InitOptions();
    for (int n = 0; n < kOptionCount; ++n) {
        if (const OptionDefinition *d = Named(n)) {
            OptionNew(n, const_cast<char *>(d->name), d->initial, 0);
        } else {
            OptionNew(n, const_cast<char *>(kGenericNames.names[n]), 0, 0);
        }
    }
}

// Prepares the options for one compile unit. Defining the table again first means that nothing
// switched during an earlier unit carries over; the recorded settings are then replayed in
// command-line order on top of the defaults.
void SetUpOptions(const std::vector<OptionSetting> &settings)
{
    DefineOptions();
    for (const OptionSetting &s : settings) {
        if (s.hasValue)
            OptionSetInt(s.number, s.value);
        else
            OptionSet(s.number, s.on ? 1 : 0);
    }
}

// Reads the arguments into cmd, from left to right, in one chain of tests whose order matters:
// exact names first, then options with values, then "--" switches. On false, error holds the
// message and cmd may be partly filled. error must be empty on entry, since the test after each
// TakeValue takes any text in it for a failure. The option table must already be defined, because
// SetByNumber and SetByName look names and numbers up in it.
bool ParseCommandLine(int argc, char **argv, Command &cmd, std::string &error)
{
    bool filesOnly = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        // A lone "-" is a file (the standard input), and so is everything after "--", which allows
        // file names that begin with a dash.
        if (filesOnly || arg.empty() || arg[0] != '-' || arg == "-") {
            cmd.files.push_back(arg);
        } else if (arg == "--") {
            filesOnly = true;
        } else if (arg == "--help" || arg == "-h") {
            // Only noted: parsing goes on, so a bad argument after --help is still reported as an
            // error.
            cmd.help = true;
        } else if (arg == "--version") {
            cmd.version = true;
        } else if (arg == "--lsp") {
            cmd.lsp = true;
        } else if (arg == "--list-messages") {
            cmd.listMessages = true;
        } else if (arg == "-w") {
            cmd.unit.warnings = false;
        } else if (arg == "-Werror") {
            cmd.warningsAsErrors = true;
        } else if (arg == "-Wno-error") {
            cmd.warningsAsErrors = false;
        } else if (arg == "-E") {
            if (cmd.runOutput == RunOutput::Compile)  // -M writes the rules only, with -E or without
                cmd.runOutput = RunOutput::Preprocessed;
        } else if (arg == "-M") {
            // Set without a condition, unlike -E above, so that "-E -M" and "-M -E" both end in
            // Dependencies.
            cmd.runOutput = RunOutput::Dependencies;
        } else if (arg == "-MD") {
            // A flag apart from runOutput, because the compile still takes place.
            cmd.dependencies.alongside = true;
        } else if (TakeValue(arg, "-MF", nullptr, argc, argv, i, value, error)) {
            if (!error.empty())
                return false;
            cmd.dependencies.file = value;
        } else if (TakeValue(arg, "-MT", nullptr, argc, argv, i, value, error)) {
            if (!error.empty())
                return false;
            cmd.dependencies.targets.push_back(value);
        } else if (arg == "--dump-graph") {
            cmd.dumpGraph = GraphFormat::Text;
        } else if (arg == "--no-dump-graph") {
            cmd.dumpGraph = GraphFormat::None;
        } else if (arg.rfind("--dump-graph=", 0) == 0) {
            // 13 is the length of "--dump-graph=". A bad word leaves cmd.dumpGraph as it was.
            if (!ParseWord(arg.substr(13), kGraphFormats, cmd.dumpGraph)) {
                error = "--dump-graph takes text, json, dot or html: '" + arg + "'";
                return false;
            }
        } else if (bool onOff = false; arg.rfind("--color=", 0) == 0 && !ParseWord(arg.substr(8), kOnOff, onOff)) {
            // --color=yes and --color=no are the switch's, below.
            if (!ParseWord(arg.substr(8), kColorModes, cmd.color)) {
                error = "bad value for --color: '" + arg.substr(8) + "' (auto, always or never)";
                return false;
            }
        } else if (TakeValue(arg, "-o", "output", argc, argv, i, value, error)) {
            if (!error.empty())
                return false;
            cmd.output = value;
        } else if (TakeValue(arg, nullptr, "sarif", argc, argv, i, value, error)) {
            if (!error.empty())
                return false;
            cmd.sarif = value;
        } else if (TakeValue(arg, "-I", "include-dir", argc, argv, i, value, error)) {
            if (!error.empty())
                return false;
            cmd.unit.includeDirs.push_back(value);
        } else if (TakeValue(arg, nullptr, "include", argc, argv, i, value, error)) {
            if (!error.empty())
                return false;
            cmd.unit.preludeFiles.push_back(value);
        } else if (TakeValue(arg, "-D", "define", argc, argv, i, value, error)) {
            if (!error.empty())
                return false;
            // Splits at the first "=" only, so the text may contain more of them: "A=1=2" defines
            // A as "1=2". "A" alone defines it as 1, while "A=" defines it as an empty text.
            size_t eq = value.find('=');
            cmd.unit.defines.push_back({value.substr(0, eq), eq == std::string::npos ? "1" : value.substr(eq + 1)});
        } else if (TakeValue(arg, "-j", "jobs", argc, argv, i, value, error)) {
            if (!error.empty())
                return false;
            char *end = nullptr;
            long n = std::strtol(value.c_str(), &end, 10);
            // errno need not be looked at: on overflow strtol returns the largest or smallest
            // long, and both lie outside 1 to 256. *end refuses trailing characters such as "4x",
            // and also a value with no digits at all.
            if (*end || n < 1 || n > 256) {
                error = "-j takes a number of worker processes from 1 to 256: '" + value + "'";
                return false;
            }
            cmd.jobs = static_cast<int>(n);
        } else if (TakeValue(arg, nullptr, "explain", argc, argv, i, value, error)) {
            if (!error.empty())
                return false;
            cmd.explain = value;
        } else if (TakeValue(arg, nullptr, "diagnostics", argc, argv, i, value, error)) {
            // Here, and for --pp and --max-file-size below, a missing value gets the message that
            // lists the choices, replacing the general one from TakeValue.
            if (!error.empty() || !ParseWord(value, kDiagnosticsFormats, cmd.diagnostics)) {
                error = "--diagnostics takes text or json: '" + value + "'";
                return false;
            }
        } else if (TakeValue(arg, nullptr, "pp", argc, argv, i, value, error)) {
            if (!error.empty() || !ParseWord(value, kPreprocessModes, cmd.unit.preprocess)) {
                error = "--pp takes full, light or none: '" + value + "'";
                return false;
            }
        } else if (TakeValue(arg, nullptr, "max-file-size", argc, argv, i, value, error)) {
            if (!error.empty() || !ParseSize(value, cmd.unit.maxFileSize)) {
                error = "--max-file-size takes a size from 1 to 4G (bytes, or K, M or G after the number): '" +
                        value + "'";
                return false;
            }
        } else if (TakeValue(arg, nullptr, "doc-dir", argc, argv, i, value, error)) {
            if (!error.empty())
                return false;
            cmd.docDir = value;
            RecordSwitch(cmd, 44, true);  // a place for the documentation asks for it
        } else if (arg == "--option" || arg.rfind("--option=", 0) == 0) {
            // Takes "--option 8=0" and "--option=8=0" alike; 9 is the length of "--option=", so
            // only the first "=" is removed and the second stays in the spec for SetByNumber.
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
            if (!SetByNumber(spec, cmd, error))
                return false;
        } else if (arg.rfind("--", 0) == 0) {
            // The command's own switches come first, then the front end's options. A bad value
            // (-1) stops here with its own message; otherwise --summary=maybe would go on to
            // SetByName and be reported as unknown. --long-names gives 0 and is found by
            // SetByName.
            int matched = ParseSwitch(arg, cmd);
            if (matched < 0) {
                error = "'" + arg + "': an on/off switch takes yes/no, on/off, true/false or 1/0";
                return false;
            }
            if (matched == 0 && !SetByName(arg, cmd, error))
                return false;
        } else {
            error = "unknown option '" + arg + "' (see --help)";
            return false;
        }
    }
    return SwitchesFit(cmd, error);
}

std::string LanguageServerHelpText()
{
    return "usage: lynrir --lsp\n"
           "\n"
           "Serves the Language Server Protocol (3.17) on standard input and output,\n"
           "JSON-RPC messages framed by Content-Length headers, for an editor that\n"
           "starts the command. Nothing but the protocol is written to standard\n"
           "output; the server's other lines go to standard error. It ends at exit\n"
           "(status 0 after shutdown, else 1) or at the end of its input.\n";
}

// The fixed text describes the switches parsed above and has to be kept in step with them by hand.
// Only the closing list of named options is built from kOptions, so a new entry with a meaning
// shows up there by itself.
std::string HelpText()
{
    std::string text =
        "usage: lynrir [options] FILE...\n"
        "\n"
        "Compiles each source FILE into its syntax graph and reports the errors and\n"
        "warnings found. FILE - reads the standard input (messages name it <stdin>).\n"
        "Exit status: 0 when no file had errors, 1 when one had (or a warning, with\n"
        "-Werror), 2 on a usage or file error (the other files are still compiled).\n"
        "Every on/off switch below has a --no-NAME form and takes =yes/=no\n"
        "(=on/=off, =1/=0) as well.\n"
        "\n"
        "Output (all to standard output, or to FILE with -o):\n"
        "  --dump-graph[=text|json|dot|html]\n"
        "                        each file's syntax graph, named after its file: an\n"
        "                        indented tree (default), one JSON array of the\n"
        "                        graphs, Graphviz DOT (a digraph per file), or one\n"
        "                        self-contained HTML page with a foldable tree and a\n"
        "                        search box\n"
        "  --tokens              each token as the parser reads it:\n"
        "                        LINE STREAMLINE NUMBER NAME VALUE, where VALUE is the\n"
        "                        number of INTEGER, LOGICAL, operator and INIT/EXIT\n"
        "                        priority tokens, the text in double quotes for names,\n"
        "                        strings and macros (\\\", \\\\ and control bytes as\n"
        "                        \\xNN), a REAL as its shortest exact text '/' its\n"
        "                        decimals, else '-'\n"
        "  --trace-parse         each reduction ('reduce RULE LHS') and each syntax\n"
        "                        error as the parser meets it\n"
        "  --summary             a summary of each file's graph: routines, classes\n"
        "                        with their members, node counts, exports\n"
        "  -o FILE, --output=FILE\n"
        "                        write the output above to FILE\n"
        "\n"
        "Messages (on standard error):\n"
        "  --diagnostics=text|json\n"
        "                        text: FILE:LINE[:COL]: error: TEXT [E0218] with the\n"
        "                        source line and a caret, notes, and a closing count;\n"
        "                        json: one JSON object per message and line\n"
        "  --sarif FILE          also write all messages as a SARIF 2.1.0 log to FILE\n"
        "  --color[=auto|always|never]\n"
        "                        colour the messages (auto: on a terminal, unless\n"
        "                        NO_COLOR is set); --no-color is --color=never\n"
        "  -w, --no-warnings     show no warnings\n"
        "  --show-generated      a note for each method the front end generates (the\n"
        "                        accessors of published properties), at the class's\n"
        "                        PUBLISHED line\n"
        "  -Werror, --warnings-as-errors\n"
        "                        warnings count as errors for the exit status\n"
        "                        (-Wno-error: they do not)\n"
        "  --all-messages        also show the follow-on messages: those that only\n"
        "                        follow from an earlier error (a warning about a\n"
        "                        routine the error cut short, a keyword whose block\n"
        "                        the error dropped), marked (follow-on); without it\n"
        "                        the closing count says how many were left out. JSON\n"
        "                        and SARIF always hold them, marked followOn\n"
        "  --explain CODE        what message CODE means, what causes it, an example\n"
        "                        and how to fix it (CODE: E0218, W0105, 218, 0xC00000DA)\n"
        "  --list-messages       every message with its code and severity\n"
        "\n"
        "Preprocessing:\n"
        "  --pp=full|light|none  full (default): the light preprocessor's work with\n"
        "                        #if and #elif, macros with parameters, #error,\n"
        "                        #warning, #stdout and the user commands and\n"
        "                        translations (#command, #translate, ...), the\n"
        "                        standard command header read before each file;\n"
        "                        light: take out comments (// && /* */, lines\n"
        "                        starting with * or NOTE), join a line ending in ';'\n"
        "                        with the next, carry out #include, #define, #undef,\n"
        "                        #ifdef, #ifndef, #else, #endif, and translate DO WHILE,\n"
        "                        NEXT var, ? and ??; none: FILE is preprocessed text\n"
        "                        (as -E writes it), compiled as it is\n"
        "  -I DIR, --include-dir=DIR\n"
        "                        search DIR for #include files (after the including\n"
        "                        file's own directory for #include \"FILE\")\n"
        "  -D NAME[=TEXT], --define=NAME[=TEXT]\n"
        "                        define NAME as TEXT (default 1) before each file\n"
        "  --no-std              do not read the standard command header (std.ch, built\n"
        "                        into the command) before each file\n"
        "  --include FILE        read FILE before each file, after the standard header,\n"
        "                        as though the file included it at its first line\n"
        "                        (full preprocessor; may be given more than once)\n"
        "  --trace-pp            a note on standard error for each user command or\n"
        "                        translation applied: where, and the rule's file, line\n"
        "                        and first line\n"
        "  --max-file-size=SIZE  refuse a file or include larger than SIZE bytes (K, M\n"
        "                        or G after the number: KiB, MiB, GiB; default 2G, at\n"
        "                        most 4G)\n"
        "\n"
        "Preprocessed text and make rules:\n"
        "  -E                    write each file's preprocessed text, beginning with a\n"
        "                        #line that names the file, to standard output or -o\n"
        "                        FILE; compile nothing\n"
        "  -M                    write a make rule for each file instead of compiling:\n"
        "                        TARGET: FILE and every file it read (the standard\n"
        "                        header, built in, is none)\n"
        "  -MD                   compile, and write the rules to a .d file too: beside\n"
        "                        the output (-o out.txt gives out.d), else beside each\n"
        "                        FILE (a.src gives a.d)\n"
        "  -MF FILE              write the rules to FILE instead\n"
        "  -MT TARGET            the rules' target (may be given more than once); by\n"
        "                        default FILE's name without its directory, its\n"
        "                        extension replaced by .o (src/a.src gives a.o)\n"
        "\n"
        "Compiling:\n"
        "  -j N, --jobs=N        compile in N worker processes; messages and output\n"
        "                        still come file by file in command-line order\n"
        "  --no-implicit-main    statements before the first routine are an error\n"
        "                        (option 8 off)\n"
        "  --short-names         names keep 10 significant characters (option 23 off)\n"
        "  --doc                 write the documentation of each published class to a\n"
        "                        .dtl file beside the source file it is declared in\n"
        "                        (foo.src gives foo.dtl; option 44 on): each .dtl the\n"
        "                        run writes is made afresh, with every class once;\n"
        "                        a file with errors writes none\n"
        "  --doc-dir DIR         write the .dtl files into DIR instead (and --doc)\n"
        "  --option N[=VALUE]    switch option N on, or set its VALUE (decimal or 0x\n"
        "                        hexadecimal); setting a VALUE also switches it on\n"
        "  --NAME, --no-NAME, --NAME=VALUE\n"
        "                        switch a named option (below) on or off, or set its\n"
        "                        VALUE, which also switches it on\n"
        "  --lsp                 serve the Language Server Protocol on standard input\n"
        "                        and output (lynrir --lsp --help)\n"
        "  --help, --version\n"
        "\n"
        "Named options (number, name, meaning, [on] when on by default):\n";
    for (const OptionDefinition &d : kOptions) {
        if (!d.meaning)
            continue;
        char line[96];
        std::snprintf(line, sizeof line, "  %2d  --%-18s ", d.number, d.name);
        // Wrap the meaning at 78 columns under its column.
        std::string words = std::string(d.meaning) + (d.initial ? " [on]" : "");
        std::string current = line;
        const std::string indent(26, ' ');
        size_t start = 0;
        while (start < words.size()) {
            size_t end = words.find(' ', start);
            if (end == std::string::npos)
                end = words.size();
            std::string word = words.substr(start, end - start);
            // Starts a new line when the word would pass column 78: at 70 characters an 8-letter
            // word still fits and a 9-letter one moves down. The second test holds when current
            // has more than the indent, so a word too long for any line is put out as it is,
            // without a blank line before it.
            if (current.size() + word.size() > 78 && current.size() > indent.size()) {
                text += current + "\n";
                current = indent;
            }
            current += word + " ";
            // Steps over the space. After the last word end is words.size(), so start passes the
            // end and the loop stops.
            start = end + 1;
        }
        // Removes the space that was added after the last word.
        text += current.substr(0, current.find_last_not_of(' ') + 1) + "\n";
    }
    text += "\nSee the README for the output formats and examples.\n";
    return text;
}

// The names that can be switched with --NAME, each with whether it is listed in the help. The
// command's own switches all count as listed; an option of the front end does when it has a
// meaning. Generic names and options that take a value, such as --output, are not included.
std::vector<OptionName> OptionNames()
{
    std::vector<OptionName> names;
    for (const Switch &s : kSwitches)
        names.push_back({s.name, true});
    for (const OptionDefinition &d : kOptions)
        names.push_back({d.name, d.meaning != nullptr});
    return names;
}

}  // namespace cli
