// The command's side of the preprocessor: the full preprocessor by default
// with the standard header and --include files read first, -E (the
// preprocessed text), -M and -MD (make dependency rules) and --trace-pp.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "command_options.h"
#include "command_support.h"
#include "compile_unit.h"
#include "dependencies.h"
#include "diagnostics_render.h"
#include "source_lines.h"
#include "standard_header.h"

namespace {

using testing_support::CommandRun;
using testing_support::LynrirApart;
using testing_support::LynrirApartIn;
using testing_support::ReadFile;
using testing_support::Source;
using testing_support::TempPath;

// Files in the test's directory, by names relative to it; returns the
// directory.
std::string Files(const std::map<std::string, std::string> &files)
{
    for (const auto &[name, text] : files) {
        std::filesystem::create_directories(std::filesystem::path(TempPath(name)).parent_path());
        Source(name, text);
    }
    return TempPath("");
}

// The command line's settings, parsed as the command parses them.
cli::Command Parsed(std::vector<std::string> args)
{
    cli::DefineOptions();
    args.insert(args.begin(), "lynrir");
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    cli::Command cmd;
    std::string error;
    EXPECT_TRUE(cli::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), cmd, error)) << error;
    return cmd;
}

TEST(PreprocessorCommand, TheFullPreprocessorWithTheStandardHeaderIsTheDefault)
{
    struct Case {
        std::vector<std::string> args;
        bool full;
        const char *preludes;  // the names, in order
    } cases[] = {
        {{"a.src"}, true, "std.ch"},
        {{"--no-std", "a.src"}, true, ""},
        {{"--include", "my.ch", "--include=other.ch", "a.src"}, true, "std.ch my.ch other.ch"},
        {{"--no-std", "--include", "my.ch", "a.src"}, true, "my.ch"},
        {{"--pp=light", "a.src"}, false, ""},
        {{"--pp=none", "a.src"}, false, ""},
    };
    for (const Case &c : cases) {
        const cli::Command cmd = Parsed(c.args);
        const pp::Options options = cli::PreprocessorOptions(cmd.unit, nullptr);
        EXPECT_EQ(options.full, c.full) << c.args[0];
        std::string names;
        for (const pp::Prelude &p : options.preludes)
            names += (names.empty() ? "" : " ") + p.name;
        EXPECT_EQ(names, c.preludes) << c.args[0];
        // The built-in header is its text; the others are read from their paths.
        for (const pp::Prelude &p : options.preludes) {
            if (p.path.empty()) {
                EXPECT_EQ(p.text, pp::StandardHeader());
            } else {
                EXPECT_EQ(p.path, p.name);
                EXPECT_EQ(p.text, "");
            }
        }
    }
}

TEST(PreprocessorCommand, SwitchesThatDoNotGoTogetherAreUsageErrors)
{
    const std::string file = Source("a.src", "x := 1\nRETURN\n");
    struct Case {
        const char *switches;
        const char *error;
    } cases[] = {
        {"--pp=light --include my.ch", "lynrir: --include needs the full preprocessor (--pp=full, the default)\n"},
        {"-E --dump-graph",
         "lynrir: -E writes the preprocessed text and compiles nothing: --dump-graph, --tokens, --trace-parse and "
         "--summary go in another run\n"},
        {"-M --summary",
         "lynrir: -M writes make dependency rules and compiles nothing: --dump-graph, --tokens, --trace-parse and "
         "--summary go in another run\n"},
        {"-MD -", "lynrir: -MD: the standard input has no name to give its .d file: name one with -MF FILE\n"},
        {"-MF", "lynrir: -MF needs a value (see --help)\n"},
    };
    for (const Case &c : cases) {
        CommandRun r = LynrirApart(file + " " + c.switches + " </dev/null");
        EXPECT_EQ(r.status, 2) << c.switches;
        EXPECT_EQ(r.err, c.error) << c.switches;
    }
}

TEST(PreprocessorCommand, AnIncludeFileIsReadBeforeEachFile)
{
    const std::string dir =
        Files({{"defs.ch", "#define GREETING \"hi\"\n"}, {"a.src", "? GREETING\nRETURN\n"}, {"b.src", "x := GREETING\n"}});
    CommandRun r = LynrirApartIn(dir, "-E --include defs.ch a.src b.src");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "#line 0 \"a.src\"\nQOut(\"hi\")\nRETURN\n#line 0 \"b.src\"\nx := \"hi\"\n");
    EXPECT_EQ(r.err, "");
    // One that cannot be read is an error of every file, named.
    CommandRun missing = LynrirApartIn(dir, "--include none.ch a.src");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "a.src: error: include file not found: 'none.ch' (--include) [E0400]\n1 error generated.\n");
}

// The standard header and the include files are read once for a run of
// several files; each file still compiles as it does alone, whatever the
// one before it did with the rules.
TEST(PreprocessorCommand, TheFilesOfARunCompileAsEachDoesAlone)
{
    const std::string dir = Files({{"defs.ch", "#command GREET <x> => QOut(<x>)\n#define N 2\n"},
                                   {"a.src", "PROCEDURE A()\n   USE cust NEW\n   GREET N\n   RETURN\n"},
                                   {"b.src", "#uncommand GREET <x>\n#uncommand SKIP\nPROCEDURE B()\n   GREET 1\n"
                                             "   SKIP\n   RETURN\n"},
                                   {"c.src", "PROCEDURE C()\n   SKIP\n   GREET N\n   USE cust NEW TWICE\n   RETURN\n"}});
    for (const char *switches : {"--include defs.ch", "--include defs.ch --no-std", "-D N=3 --include defs.ch", ""}) {
        const std::string each = std::string("--diagnostics=json ") + switches + " ";
        std::string alone;
        for (const char *file : {"a.src", "b.src", "c.src"})
            alone += LynrirApartIn(dir, each + file).err;
        const CommandRun together = LynrirApartIn(dir, each + "a.src b.src c.src");
        EXPECT_EQ(together.err, alone) << switches;
        EXPECT_NE(alone.find("\"c.src\""), std::string::npos) << switches;
    }
}

// -E: each case files in a directory, the switches, and what goes to
// standard output and standard error.
struct PreprocessedCase {
    const char *name;
    std::map<std::string, std::string> files;
    const char *switches;
    const char *out;
    const char *err;
    int status;
};

const PreprocessedCase kPreprocessed[] = {
    {"a #line names the file first",
     {{"a.src", "x := 1 // one\nRETURN\n"}},
     "-E a.src",
     "#line 0 \"a.src\"\nx := 1 \nRETURN\n",
     "",
     0},
    {"text that begins with an include's #line names its files itself",
     {{"a.src", "#include \"inc/defs.ch\"\n? LIMIT\n"}, {"inc/defs.ch", "#define LIMIT 10\n"}},
     "-E a.src",
     "#line 0 \"inc/defs.ch\"\n\n#line 1 \"a.src\"\nQOut(10)\n",
     "",
     0},
    {"each file in turn, an included one listed in full each time",
     {{"a.src", "x := 1\n"}, {"b.src", "#include \"a.src\"\ny := 2\n"}},
     "-E a.src b.src",
     "#line 0 \"a.src\"\nx := 1\n#line 0 \"a.src\"\nx := 1\n#line 1 \"b.src\"\ny := 2\n",
     "",
     0},
    {"the preprocessor's messages on standard error, its text still written",
     {{"a.src", "#include \"none.ch\"\nx := 1\n"}},
     "-E a.src",
     "#line 0 \"a.src\"\n\nx := 1\n",
     "a.src:1:1: error: include file not found: 'none.ch' (looked beside a.src) [E0400]\n"
     "    1 | #include \"none.ch\"\n"
     "      | ^\n"
     "1 error generated.\n",
     1},
    {"the light preprocessor", {{"a.src", "#ifdef X\nx := 1\n#endif\n"}}, "-E --pp=light a.src", "#line 0 \"a.src\"\n\n\n\n", "", 0},
    {"no preprocessor: the text as it is", {{"a.src", "x := 1 // one\n"}}, "-E --pp=none a.src",
     "#line 0 \"a.src\"\nx := 1 // one\n", "", 0},
    {"the standard input", {{"a.src", "x := 1\n"}}, "-E - <a.src", "#line 0 \"<stdin>\"\nx := 1\n", "", 0},
    {"-o writes it to a file", {{"a.src", "x := 1\n"}}, "-E -o out.ppo a.src", "", "", 0},
    {"-M writes the rules only", {{"a.src", "x := 1\n"}}, "-E -M a.src", "a.o: a.src\n", "", 0},
};

TEST(PreprocessorCommand, MinusEWritesThePreprocessedText)
{
    for (const PreprocessedCase &c : kPreprocessed) {
        const std::string dir = Files(c.files);
        CommandRun r = LynrirApartIn(dir, std::string("--color=never ") + c.switches);
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
        std::filesystem::remove_all(dir + "inc");
    }
    EXPECT_EQ(ReadFile(TempPath("out.ppo")), "#line 0 \"a.src\"\nx := 1\n");
}

// The lines of a source whose tokens the preprocessor moved, each with the
// line -E's text has them on: a line that a ";" joined to the ones before
// it is on the first of them, and the columns of a line one of the light
// translations rewrote (?, ??, DO WHILE, NEXT var), or where a name it
// #defines was replaced, are those of its new text. Messages there name
// these lines, without a column, in either run.
std::map<int, int> MovedLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(0, line.find("//")));
    std::string alternatives = R"(^\s*(\?|do\s+while\s|next\s+\w))";
    static const std::regex define(R"(^\s*#\s*define\s+(\w+))", std::regex::icase);
    for (const std::string &line : lines)
        if (std::smatch m; std::regex_search(line, m, define))
            alternatives += "|\\b" + m[1].str() + "\\b";
    const std::regex rewritten(alternatives, std::regex::icase);
    static const std::regex directive(R"(^\s*#)");
    std::map<int, int> moved;
    int logical = 0;
    bool joins = false;
    for (int number = 1; number <= static_cast<int>(lines.size()); ++number) {
        const std::string &code = lines[number - 1];
        const bool joined = joins;
        if (!joined)
            logical = number;
        const size_t last = code.find_last_not_of(" \t");
        joins = last != std::string::npos && code[last] == ';';
        if (joined || joins || (!std::regex_search(code, directive) && std::regex_search(code, rewritten))) {
            moved[logical] = logical;
            moved[number] = logical;
        }
    }
    return moved;
}

// What a compile says and builds: its status, its graph and its messages
// with their notes, one a line, those on the moved lines of `file` as
// MovedLines says. The graph leaves out the line that names the file (the
// standard input, compiling -E's output) and the nodes' lines in the text
// the front end read ("stream N"), which counts the #line that -E's output
// begins with.
std::string Outcome(const CommandRun &r, const std::string &file, const std::map<int, int> &moved)
{
    std::string out = "status " + std::to_string(r.status) + "\n";
    static const std::regex stream(" stream [0-9]+");
    out += std::regex_replace(r.out.substr(std::min(r.out.size(), r.out.find('\n') + 1)), stream, "");
    std::istringstream lines(r.err);
    auto one = [&](const nlohmann::json &m) {
        int line = m["line"].get<int>();
        auto at = m["file"] == file ? moved.find(line) : moved.end();
        std::string text = m["file"].get<std::string>() + ":";
        if (at != moved.end())
            text += std::to_string(at->second);
        else
            text += std::to_string(line) + (m.contains("column") ? ":" + std::to_string(m["column"].get<int>()) : "");
        return text + " " + m.value("severity", "note") + " " + m.value("code", "") + " " +
               m["text"].get<std::string>() + "\n";
    };
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json m = nlohmann::json::parse(line);
        out += one(m);
        for (const nlohmann::json &n : m["notes"])
            out += "  " + one(n);
    }
    return out;
}

// lynrir -E a.src | lynrir --pp=none - gives what lynrir a.src gives.
void ExpectTheRoundTrip(const std::string &file)
{
    const std::string switches = "--dump-graph --diagnostics=json ";
    CommandRun direct = LynrirApart(switches + "'" + file + "'");
    CommandRun twice = LynrirApart("-E '" + file + "' | " + LYNRIR_CLI + " --pp=none " + switches + "-");
    const std::map<int, int> moved = MovedLines(ReadFile(file));
    EXPECT_EQ(Outcome(twice, file, moved), Outcome(direct, file, moved)) << file;
    EXPECT_NE(direct.out.find("graph: nodes"), std::string::npos) << file << direct.err;
}

TEST(PreprocessorCommand, ThePreprocessedTextCompilesAsTheFileDoes)
{
    for (const char *dir : {LYNRIR_EXAMPLES, LYNRIR_EXAMPLES "/errors"})
        for (const auto &entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == ".src")
                ExpectTheRoundTrip(entry.path().string());

    // Includes (one twice), defines, joined lines and rewritten commands;
    // messages in the file, on its moved lines and in an include.
    const std::string dir =
        Files({{"inc/defs.ch", "#define START 1\nFUNCTION Twice(x)\n   RETURN x * )\n"},
               {"inc/more.ch", "PROCEDURE More()\n   ? START\nRETURN\n"},
               {"main.src", "#include \"inc/defs.ch\"\n"
                            "#define LIMIT 10\n"
                            "FUNCTION Main()\n"
                            "   LOCAL n := LIMIT + ;\n"
                            "      START )\n"
                            "   ? n, )\n"
                            "   DO WHILE n > 0 // counting down\n"
                            "      n := n - 1\n"
                            "   ENDDO\n"
                            "   n := Twice(LIMIT +)\n"
                            "   RETURN n\n"
                            "#include \"inc/more.ch\"\n"
                            "#include \"inc/more.ch\"\n"}});
    ExpectTheRoundTrip(dir + "main.src");
}

// -M: the rule of each file.
struct RuleCase {
    const char *name;
    std::map<std::string, std::string> files;
    const char *switches;
    const char *out;
};

const RuleCase kRules[] = {
    {"the file, then every file it read, each once in the order read",
     {{"a.src", "#include \"inc/x.ch\"\n#include \"inc/y.ch\"\n#include \"inc/x.ch\"\n"},
      {"inc/x.ch", "x := 1\n"},
      {"inc/y.ch", "#include \"x.ch\"\n"}},
     "-M a.src",
     "a.o: a.src inc/x.ch inc/y.ch\n"},
    {"names as make reads them, the target too",
     {{"my file.src", "#include \"cost$.ch\"\n#include \"no#1.ch\"\n"}, {"cost$.ch", ""}, {"no#1.ch", ""}},
     "-M 'my file.src'",
     "my\\ file.o: my\\ file.src cost$$.ch no\\#1.ch\n"},
    {"the target without the directory, an extension replaced", {{"src/app.prg", ""}, {"src/noext", ""}},
     "-M src/app.prg src/noext", "app.o: src/app.prg\nnoext.o: src/noext\n"},
    {"-MT targets, as written", {{"a.src", ""}}, "-M -MT 'obj/a.o' -MT 'a$(X)' a.src", "obj/a.o a$(X): a.src\n"},
    {"--include files are listed, the built-in standard header is not", {{"a.src", ""}, {"my.ch", ""}},
     "-M --include my.ch a.src", "a.o: a.src my.ch\n"},
    {"the standard input: target -, its includes", {{"a.src", "#include \"x.ch\"\n"}, {"x.ch", ""}}, "-M - <a.src",
     "-: ./x.ch\n"},
    {"without a preprocessor only the file", {{"a.src", "#include \"x.ch\"\n"}, {"x.ch", ""}}, "-M --pp=none a.src",
     "a.o: a.src\n"},
    {"long rules are continued, at most 75 characters a line",
     {{"a.src", "#include \"headers/first_of_the_headers.ch\"\n#include \"headers/second_of_the_headers.ch\"\n"
                "#include \"headers/third_of_the_headers.ch\"\n"},
      {"headers/first_of_the_headers.ch", ""},
      {"headers/second_of_the_headers.ch", ""},
      {"headers/third_of_the_headers.ch", ""}},
     "-M a.src",
     "a.o: a.src headers/first_of_the_headers.ch \\\n"
     " headers/second_of_the_headers.ch headers/third_of_the_headers.ch\n"},
};

TEST(PreprocessorCommand, MinusMWritesAMakeRuleForEachFile)
{
    for (const RuleCase &c : kRules) {
        const std::string dir = Files(c.files);
        CommandRun r = LynrirApartIn(dir, c.switches);
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
        EXPECT_EQ(r.status, 0) << c.name;
    }
}

TEST(PreprocessorCommand, TheRulesGoWhereTheSwitchesSay)
{
    const std::string dir = Files({{"a.src", "#include \"x.ch\"\nRETURN\n"},
                                   {"b.src", "x := )\n"},
                                   {"x.ch", "y := 1\n"},
                                   {"sub/c.src", "RETURN\n"}});
    // -M: to -o; -MF instead.
    EXPECT_EQ(LynrirApartIn(dir, "-M -o rules.mk a.src sub/c.src").out, "");
    EXPECT_EQ(ReadFile(dir + "rules.mk"), "a.o: a.src x.ch\nc.o: sub/c.src\n");
    EXPECT_EQ(LynrirApartIn(dir, "-M -MF deps.mk a.src").out, "");
    EXPECT_EQ(ReadFile(dir + "deps.mk"), "a.o: a.src x.ch\n");

    // -MD compiles as ever, and writes each file's rule beside it, a file
    // with errors too (as cc does); with -j as well.
    for (const char *jobs : {"", "-j 2 "}) {
        std::filesystem::remove(dir + "a.d");
        std::filesystem::remove(dir + "sub/c.d");
        CommandRun r = LynrirApartIn(dir, std::string(jobs) + "-MD --summary a.src b.src sub/c.src");
        EXPECT_EQ(r.status, 1) << jobs;
        EXPECT_NE(r.out.find("a.src: 1 top-level items"), std::string::npos) << jobs << r.out;
        EXPECT_NE(r.err.find("b.src:1:6: error:"), std::string::npos) << jobs << r.err;
        EXPECT_EQ(ReadFile(dir + "a.d"), "a.o: a.src x.ch\n") << jobs;
        EXPECT_EQ(ReadFile(dir + "b.d"), "b.o: b.src\n") << jobs;
        EXPECT_EQ(ReadFile(dir + "sub/c.d"), "c.o: sub/c.src\n") << jobs;
    }
    // Beside the output; -MF instead; -MT.
    CommandRun out = LynrirApartIn(dir, "-MD --dump-graph -o graph.txt a.src sub/c.src");
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(ReadFile(dir + "graph.d"), "a.o: a.src x.ch\nc.o: sub/c.src\n");
    EXPECT_NE(ReadFile(dir + "graph.txt").find("file: a.src\n"), std::string::npos);
    EXPECT_EQ(LynrirApartIn(dir, "-MD -MF all.d -MT app - <a.src").status, 0);
    EXPECT_EQ(ReadFile(dir + "all.d"), "app: ./x.ch\n");
    // -E with -MD: the text, and the rules beside it.
    EXPECT_EQ(LynrirApartIn(dir, "-E -MD -o a.ppo a.src").status, 0);
    EXPECT_EQ(ReadFile(dir + "a.d"), "a.o: a.src x.ch\n");
    EXPECT_EQ(ReadFile(dir + "a.ppo").substr(0, 17), "#line 0 \"x.ch\"\ny ");
    // A file that cannot be written is a file error.
    CommandRun unwritable = LynrirApartIn(dir, "-MD -MF no/such/dir.d a.src");
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_EQ(unwritable.err,
              "lynrir: cannot write the dependency file 'no/such/dir.d': No such file or directory\n");
}

// Every rule a user command or translation applies is a note on standard
// error (the dumps stay clean); a file without rules has none to trace.
TEST(PreprocessorCommand, TraceOfTheRulesApplied)
{
    const std::string file = Source("plain.src", "#define N 1\nx := N\nRETURN\n");
    CommandRun r = LynrirApart("--trace-pp --no-std --dump-graph " + file);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("file: " + file + "\n", 0), 0u) << r.out;

    // A rule of the file's own, on standard error; the dump stays clean.
    const std::string ruled =
        Source("ruled.src", "#command SAY <x> => QOut(<x>)\nPROCEDURE Main()\n   SAY 1\n   RETURN\n");
    CommandRun t = LynrirApart("--trace-pp --no-std --no-color --dump-graph " + ruled);
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.err, ruled + ":3:4: note: rule " + ruled + ":1 applied: #command SAY <x> => QOut(<x>)\n"
                                "    3 |    SAY 1\n"
                                "      |    ^\n");
    EXPECT_EQ(t.out.rfind("file: " + ruled + "\n", 0), 0u) << t.out;
    EXPECT_NE(t.out.find("identifier \"QOut\" line 3"), std::string::npos) << t.out;

    // The note, as the command shows it.
    const std::string source = Source("traced.src", "x := 1\nSKIP 2\n");
    cli::SourceLines lines;
    const lynerr::Diagnostic note =
        cli::RuleAppliedNote({source, 2, 1, "std.ch", 12, "#command SKIP <n> => DbSkip( <n> )"});
    EXPECT_EQ(cli::RenderDiagnostic(note, lines, {}),
              source + ":2:1: note: rule std.ch:12 applied: #command SKIP <n> => DbSkip( <n> )\n"
                       "    2 | SKIP 2\n"
                       "      | ^\n");
}

TEST(PreprocessorCommand, MakeNamesAndTargets)
{
    EXPECT_EQ(cli::MakeEscaped("a b\\ c\\\\ d#e$f"), "a\\ b\\\\\\ c\\\\\\\\\\ d\\#e$$f");
    EXPECT_EQ(cli::DefaultTarget("dir.v2/name"), "name.o");
    EXPECT_EQ(cli::DefaultTarget(".hidden"), ".hidden.o");
    EXPECT_EQ(cli::DependencyFileFor("out/graph.v2.json"), "out/graph.v2.d");
}

}  // namespace
