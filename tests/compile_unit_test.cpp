// A compile unit's result depends only on its arguments: compiled in one
// process after any other units, with other settings, it gives what the
// command gives for it alone in a fresh process, and it leaves the option
// table as it found it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "command_support.h"
#include "compile_unit.h"
#include "json_diagnostics.h"
#include "options/option_table.h"

namespace {

using testing_support::LynrirApart;
using testing_support::ReadFile;
using testing_support::Source;

struct Unit {
    const char *name;
    const char *source;  // null: the file at `path` as it is
    std::string switches;
    std::string path;
};

// The command's settings for switches, parsed as the command parses them
// (which reads the names of the option table, and sets nothing).
cli::Command Parsed(const std::string &switches, const std::string &path)
{
    std::vector<std::string> words{"lynrir"};
    for (size_t at = 0; at < switches.size();) {
        size_t end = switches.find(' ', at);
        if (end == std::string::npos)
            end = switches.size();
        if (end > at)
            words.push_back(switches.substr(at, end - at));
        at = end + 1;
    }
    words.push_back(path);
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    cli::Command cmd;
    std::string error;
    EXPECT_TRUE(cli::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), cmd, error)) << error;
    return cmd;
}

// What the command shows of the run's lines on standard output: the dumps
// and the front end's debug print, not its remarks that messages say.
class Caught final : public OutputSink {
public:
    void Write(const OutputLine &line) override
    {
        if (line.kind != OutputKind::AccessorNote && line.kind != OutputKind::FatalError &&
            line.kind != OutputKind::EchoedText)
            text.append(line.text);
    }
    std::string text;
};

struct Rendered {
    std::string out;  // as the command's standard output: the run's lines, then the graph named by its file
    std::string err;  // as its standard error with --diagnostics=json
};

// A unit compiled in this process, shown as the command shows it with
// --dump-graph=text --diagnostics=json.
Rendered InProcess(const Unit &u)
{
    cli::Command cmd = Parsed(u.switches, u.path);
    const std::string text = ReadFile(u.path);
    Caught sink;
    cli::UnitResult r = cli::CompileUnit(cmd.unit, u.path, text, sink);
    Rendered shown{sink.text, ""};
    if (r.compiled) {
        char *graph = nullptr;
        size_t size = 0;
        FILE *out = open_memstream(&graph, &size);
        SgraphWriteText(r.graph.get(), out);
        std::fclose(out);
        shown.out += "file: " + u.path + "\n";
        shown.out.append(graph, size);
        std::free(graph);
    }
    for (const lynerr::Diagnostic &d : r.diagnostics.All())
        shown.err += cli::JsonDiagnosticLine(d);
    return shown;
}

Rendered Alone(const Unit &u)
{
    testing_support::CommandRun run = LynrirApart(u.switches + " --dump-graph=text --diagnostics=json " + u.path);
    return {run.out, run.err};
}

TEST(CompileUnit, TheSameResultAfterOtherUnitsAsInAFreshProcess)
{
    const std::string examples = LYNRIR_EXAMPLES;
    std::vector<Unit> units = {
        {"published classes", nullptr, "", examples + "/widgets.src"},
        {"mistakes, tokens and trace", nullptr, "--tokens --trace-parse", examples + "/errors/mistakes.src"},
        {"a class, then a method of it", "CLASS Foo\nENDCLASS\nMETHOD m\nRETURN 1\n", "--warn-method-class", ""},
        {"a method of no class", "METHOD m\nRETURN 1\n", "", ""},
        {"defines", "#ifdef WIDE\nx := WIDE\n#endif\n", "-D WIDE=3 --no-warnings", ""},
        {"options by name and number", "IF a\nELSE\nENDIF\nFUNCTION abcdefghijklmn\nRETURN 1\n",
         "--else-markers=256 --short-names --option 18", ""},
        {"no implicit MAIN", "x := 1\nFUNCTION f\nRETURN 1\n", "--no-implicit-main", ""},
        {"preprocessed text, an unclosed string", "x := a->\ny := [abc\n", "--pp=none", ""},
        {"light preprocessing fails", "#include \"missing.ch\"\nx := 1\n", "", ""},
    };
    const std::string prefix = "unit-" + std::to_string(getpid()) + "-";
    for (size_t i = 0; i < units.size(); ++i)
        if (units[i].source)
            units[i].path = Source(prefix + std::to_string(i) + ".src", units[i].source);

    cli::DefineOptions();
    OptionSetInt(15, 7);  // a table no unit has
    const OptionTable before = OptionTableCopy();
    for (const Unit &u : units) {
        const Rendered alone = Alone(u);
        for (const Unit &other : units) {
            SCOPED_TRACE(std::string(other.name) + ", then " + u.name);
            InProcess(other);
            const Rendered after = InProcess(u);
            EXPECT_EQ(after.out, alone.out);
            EXPECT_EQ(after.err, alone.err);
        }
    }
    const OptionTable after = OptionTableCopy();
    for (int n = 0; n < kOptionTableSize; ++n) {
        EXPECT_EQ(after[n].isSet, before[n].isSet) << "option " << n;
        EXPECT_EQ(after[n].value, before[n].value) << "option " << n;
    }
    for (const Unit &u : units)
        if (u.source)
            std::remove(u.path.c_str());
}

// The settings' reader stands for the disk: #include asks it for each
// candidate in turn, and the messages name the file it gave.
TEST(CompileUnit, IncludesAreReadThroughTheSettingsReader)
{
    cli::UnitSettings settings;
    settings.includeDirs = {"inc"};
    std::vector<std::string> asked;
    settings.readFile = [&asked](const std::string &path, std::string &text, std::string &reason) {
        asked.push_back(path);
        if (path != "inc/defs.ch") {
            reason = std::strerror(ENOENT);
            return false;
        }
        text = "#define LIMIT 10\nx := )\n";
        return true;
    };
    Caught sink;
    cli::UnitResult r = cli::CompileUnit(settings, "memory.src", "#include \"defs.ch\"\ny := LIMIT\n", sink);
    EXPECT_EQ(asked, (std::vector<std::string>{"defs.ch", "inc/defs.ch"}));
    ASSERT_TRUE(r.compiled);
    ASSERT_FALSE(r.diagnostics.All().empty());
    EXPECT_EQ(r.diagnostics.All()[0].file, "inc/defs.ch");
    EXPECT_EQ(r.diagnostics.All()[0].line, 2);
}

}  // namespace
