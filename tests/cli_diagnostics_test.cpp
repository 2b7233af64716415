// The command's messages: each case a source text and what standard error
// shows, plainly, as JSON lines and as SARIF; and the message catalog.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "command_support.h"
#include "lynerr.h"
#include "message_catalog.h"
#include "preprocess.h"

namespace {

using testing_support::CommandRun;
using testing_support::LynrirApart;
using testing_support::ReadFile;
using testing_support::Source;
using testing_support::TempPath;

// Runs the command on small sources and checks what it reports and the status it exits with. Plain
// messages are compared as whole texts from the kGoldens table, after FILE is replaced by the real
// path, while JSON lines and SARIF logs are parsed and checked by field. Further tests cover
// colour, exit status and the explanations that the command prints. The last one runs no command:
// it compares the message tables with the catalog inside the test process.
struct Golden {
    const char *name;
    const char *source;
    const char *switches;
    const char *err;  // FILE stands for the source's path
};

// Columns count from 1 and a tab counts as one: in a tab followed by "x := )" the bracket is
// column 7. The caret line repeats the tab, so the caret lines up at any tab width. An error at
// the end of input has neither column nor excerpt, since its line lies past the text; its note
// shows the opening line instead. Notes are not part of the closing count, and follow-on messages
// are counted apart.
const Golden kGoldens[] = {
    {"syntax error with source line and caret", "x := 1\n   y := )\nRETURN\n", "",
     "FILE:2:9: error: syntax error: unexpected ')' [E0200]\n"
     "    2 |    y := )\n"
     "      |         ^\n"
     "1 error generated.\n"},
    {"a tab stays a tab under the caret", "\tx := )\nRETURN\n", "",
     "FILE:1:7: error: syntax error: unexpected ')' [E0200]\n"
     "    1 | \tx := )\n"
     "      | \t     ^\n"
     "1 error generated.\n"},
    {"end of input inside a block names the block", "FUNCTION f\n  IF x\n    y := 1\n", "",
     "FILE:4: error: unexpected end of file: a statement or block is not closed [E0218]\n"
     "FILE:2: note: the IF opened at line 2 is not closed\n"
     "    2 |   IF x\n"
     "1 error generated.\n"},
    // The routine before ENDDO is complete once ENDDO cannot go on with it;
    // what follows ENDDO may belong to it, so its warning is follow-on.
    {"a misplaced keyword", "x := 1\nENDDO\n", "",
     "FILE:2:1: error: ENDDO without a matching WHILE [E0222]\n"
     "    2 | ENDDO\n"
     "      | ^\n"
     "1 error generated (1 follow-on message not shown; --all-messages shows it).\n"},
    {"--all-messages shows the follow-on ones, marked", "x := 1\nENDDO\n", "--all-messages",
     "FILE:1: warning: procedure MAIN does not end with RETURN; RETURN added [W0106] (follow-on)\n"
     "    1 | x := 1\n"
     "FILE:2:1: error: ENDDO without a matching WHILE [E0222]\n"
     "    2 | ENDDO\n"
     "      | ^\n"
     "1 error, 1 warning generated.\n"},
    {"a warning with its line", "PROCEDURE p\nRETURN 1\n", "",
     "FILE:2: warning: RETURN with a value in a PROCEDURE; the value is dropped [W0101]\n"
     "    2 | RETURN 1\n"
     "1 warning generated.\n"},
    {"-w leaves the warnings out", "PROCEDURE p\nRETURN 1\nENDDO\n", "-w",
     "FILE:3:1: error: ENDDO without a matching WHILE [E0222]\n"
     "    3 | ENDDO\n"
     "      | ^\n"
     "1 error generated.\n"},
    {"-Werror says so in the count", "FUNCTION f\nx := 1\n", "-Werror",
     "FILE:2: warning: function f does not end with RETURN; RETURN NIL added [W0105]\n"
     "    2 | x := 1\n"
     "1 warning generated (warnings treated as errors).\n"},
    {"columns on a joined line point into the line they came from", "x := 1 + ;\n     2 + )\nRETURN\n", "",
     "FILE:2:10: error: syntax error: unexpected ')' [E0200]\n"
     "    2 |      2 + )\n"
     "      |          ^\n"
     "1 error generated.\n"},
    {"a line for the full preprocessor", "#xcommand CLS => Scroll()\nRETURN\n", "--pp=light",
     "FILE:1:1: error: #xcommand needs the full preprocessor (--pp=full, the default) [E0406]\n"
     "    1 | #xcommand CLS => Scroll()\n"
     "      | ^\n"
     "1 error generated.\n"},
    {"comments compile with --pp=light only", "x := 1 // set\nRETURN\n", "--pp=none",
     "FILE:1:9: error: syntax error: unexpected '/' [E0200]\n"
     "    1 | x := 1 // set\n"
     "      |         ^\n"
     "1 error generated.\n"},
    {"a clean file says nothing", "x := 1 // set\nRETURN\n", "", ""},
};

// The search goes on behind the inserted text, so a replacement that itself contains the searched
// text is not expanded again. The searched text must not be empty: it would match at every step
// and the loop would not end.
std::string ReplaceAll(std::string text, const std::string &from, const std::string &to)
{
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

TEST(CommandDiagnostics, PlainMessagesShowTheSourceLine)
{
    for (const Golden &g : kGoldens) {
        std::string file = Source("golden.src", g.source);
        // Colour is switched off explicitly, because the expected texts hold no escape sequences.
        // The whole of standard error is compared, so an extra line fails the case as well.
        CommandRun r = LynrirApart(std::string(g.switches) + " --color=never " + file);
        EXPECT_EQ(r.err, ReplaceAll(g.err, "FILE", file)) << g.name;
    }
}

// Standard error is captured here, so auto has no terminal to colour for. An explicit --color or
// --color=always gives colour all the same, and --color does so even with NO_COLOR set.
TEST(CommandDiagnostics, ColourOnRequestAndNotWithNoColor)
{
    std::string file = Source("colour.src", "x := )\nRETURN\n");
    CommandRun always = LynrirApart("--color=always " + file);
    // Bold red marks the word error and bold green the caret; each sequence is reset right after
    // its text.
    EXPECT_NE(always.err.find("\033[1;31merror:\033[0m"), std::string::npos) << always.err;
    EXPECT_NE(always.err.find("\033[1;32m^\033[0m"), std::string::npos) << always.err;
    // Not a terminal: auto means none; NO_COLOR holds for auto only.
    EXPECT_EQ(LynrirApart(file).err.find('\033'), std::string::npos);
    EXPECT_EQ(LynrirApart("--color=auto " + file, "NO_COLOR=1").err.find('\033'), std::string::npos);
    EXPECT_EQ(LynrirApart("--no-color " + file).err.find('\033'), std::string::npos);
    EXPECT_NE(LynrirApart("--color " + file, "NO_COLOR=1").err.find('\033'), std::string::npos);
}

// A warning alone leaves the status at 0, and -Werror makes it 1. A later -Wno-error takes that
// back, and with -w there is no warning left to be treated as an error.
TEST(CommandDiagnostics, ExitStatusWithWarnings)
{
    std::string warns = Source("warns.src", "FUNCTION f\nx := 1\n");
    EXPECT_EQ(LynrirApart(warns).status, 0);
    EXPECT_EQ(LynrirApart("-Werror " + warns).status, 1);
    EXPECT_EQ(LynrirApart("-Werror -Wno-error " + warns).status, 0);
    EXPECT_EQ(LynrirApart("-w -Werror " + warns).status, 0);
}

TEST(CommandDiagnostics, JsonLinesOneObjectEach)
{
    std::string file = Source("json.src", "FUNCTION f\n  IF x\n    y := )\n    z := 1\n");
    std::string warns = Source("json-warns.src", "FUNCTION f\nx := 1\n");
    // The first file gives an error and an unclosed block, the second a warning, and the messages
    // must come in that order. The error alone is enough for status 1.
    CommandRun r = LynrirApart("--diagnostics=json " + file + " " + warns);
    EXPECT_EQ(r.status, 1);
    std::istringstream lines(r.err);
    std::vector<nlohmann::json> messages;
    for (std::string line; std::getline(lines, line);)
        messages.push_back(nlohmann::json::parse(line));
    // The count is asserted first, as the checks below index the messages directly.
    ASSERT_EQ(messages.size(), 3u) << r.err;
    // The number holds the severity in its top bits and the shown number in its low ones:
    // 3221225672 is 0xC0000000 + 200, for E0200. A warning has 0x40000000 instead, so W0105 is
    // 0x40000069, 0x69 being 105.
    EXPECT_EQ(messages[0], nlohmann::json::parse(R"({"file":")" + file + R"(","line":3,"column":10,
        "severity":"error","code":"E0200","number":3221225672,"text":"syntax error: unexpected ')'","notes":[]})"));
    EXPECT_EQ(messages[1]["code"], "E0218");
    // A message without a column leaves the key out; it does not write 0 or null.
    EXPECT_FALSE(messages[1].contains("column"));
    EXPECT_EQ(messages[1]["notes"], nlohmann::json::parse(R"([{"file":")" + file +
                                                          R"(","line":2,"text":"the IF opened at line 2 is not closed"}])"));
    EXPECT_EQ(messages[2]["file"], warns);
    EXPECT_EQ(messages[2]["severity"], "warning");
    EXPECT_EQ(messages[2]["code"], "W0105");
    EXPECT_EQ(messages[2]["number"], 0x40000069u);
}

TEST(CommandDiagnostics, SarifLogHasWhatCodeScanningReads)
{
    // The space in this name is deliberate: the log must hold it as %20 in the URI, and the shell
    // needs the quotes around the path below.
    std::string bad = Source("sarif bad.src", "FUNCTION f\n  IF x\n    y := )\n    z := 1\n");
    std::string good = Source("sarif-good.src", "FUNCTION f\nx := 1\n");
    std::string log = TempPath("out.sarif");
    CommandRun r = LynrirApart("--sarif " + log + " '" + bad + "' " + good);
    EXPECT_EQ(r.status, 1);
    nlohmann::json sarif = nlohmann::json::parse(ReadFile(log));
    EXPECT_EQ(sarif["version"], "2.1.0");
    EXPECT_NE(sarif["$schema"].get<std::string>().find("sarif-2.1.0"), std::string::npos);
    ASSERT_EQ(sarif["runs"].size(), 1u);
    const nlohmann::json &run = sarif["runs"][0];
    EXPECT_EQ(run["tool"]["driver"]["name"], "lynrir");
    const nlohmann::json &rules = run["tool"]["driver"]["rules"];
    std::set<std::string> ids;
    // The log lists the whole catalog as rules, not just those that were hit, and an id may occur
    // once.
    for (const nlohmann::json &rule : rules) {
        EXPECT_TRUE(rule.contains("shortDescription")) << rule;
        EXPECT_TRUE(rule["fullDescription"].contains("text")) << rule;
        EXPECT_TRUE(rule["help"].contains("text")) << rule;
        EXPECT_TRUE(ids.insert(rule["id"].get<std::string>()).second) << rule["id"];
    }
    EXPECT_EQ(rules.size(), cli::Catalog().size());
    // This tells whether the run could do its work, not whether the sources are correct: it stays
    // true although errors were found and the status is 1.
    EXPECT_TRUE(run["invocations"][0]["executionSuccessful"].get<bool>());
    const nlohmann::json &results = run["results"];
    ASSERT_EQ(results.size(), 3u) << results;
    for (const nlohmann::json &result : results) {
        // A result names its rule twice, by index and by id, and the two must agree. A change in
        // the order of the rules has to reach both.
        int index = result["ruleIndex"];
        EXPECT_EQ(rules[index]["id"], result["ruleId"]);
        EXPECT_TRUE(result["message"].contains("text"));
        EXPECT_TRUE(result["level"] == "error" || result["level"] == "warning") << result;
        const nlohmann::json &location = result["locations"][0]["physicalLocation"];
        std::string uri = location["artifactLocation"]["uri"];
        EXPECT_TRUE(uri == "file://" + ReplaceAll(bad, " ", "%20") || uri == "file://" + good) << uri;
        EXPECT_GE(location["region"]["startLine"].get<int>(), 1);
    }
    EXPECT_EQ(results[0]["locations"][0]["physicalLocation"]["region"]["startColumn"], 10);
    // The note of a message becomes a related location of its result, with its own text and line.
    EXPECT_EQ(results[1]["relatedLocations"][0]["message"]["text"], "the IF opened at line 2 is not closed");
    EXPECT_EQ(results[1]["relatedLocations"][0]["physicalLocation"]["region"]["startLine"], 2);

    // A file that cannot be read makes the run unsuccessful.
    LynrirApart("--sarif " + log + " /nonexistent/x.src");
    // The second run writes to the same path, so this reads the new log; the unreadable file is
    // reported as a notification of the tool.
    nlohmann::json failed = nlohmann::json::parse(ReadFile(log));
    EXPECT_FALSE(failed["runs"][0]["invocations"][0]["executionSuccessful"].get<bool>());
    EXPECT_EQ(failed["runs"][0]["invocations"][0]["toolExecutionNotifications"].size(), 1u);
}

TEST(CommandDiagnostics, ExplainAndListMessages)
{
    CommandRun explain = LynrirApart("--explain E0218");
    EXPECT_EQ(explain.status, 0);
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(explain.out.rfind("E0218 (error, 0xC00000DA): unexpected end of file", 0), 0u) << explain.out;
    for (const char *part : {"What causes it:", "Example:", "How to fix it:"})
        EXPECT_NE(explain.out.find(part), std::string::npos) << part;
    // A message can be asked for by name in either case, by bare number or by full code; 218 is
    // 0xDA. The output must be identical for all of these.
    for (const char *spelling : {"e0218", "218", "0xc00000da", "0xC00000DA"})
        EXPECT_EQ(LynrirApart(std::string("--explain ") + spelling).out, explain.out) << spelling;
    EXPECT_NE(LynrirApart("--explain W0105").out.find("(warning, 0x40000069)"), std::string::npos);
    EXPECT_NE(LynrirApart("--explain E0406").out.find("Leave out --pp=light"), std::string::npos);
    EXPECT_EQ(LynrirApart("--explain E9999").status, 2);
    // The letter counts: 218 is an error, so W0218 is unknown and gives status 2, just like a
    // number that does not exist.
    EXPECT_EQ(LynrirApart("--explain W0218").status, 2);

    CommandRun list = LynrirApart("--list-messages");
    EXPECT_EQ(list.status, 0);
    EXPECT_NE(list.out.find("E0218  error    unexpected end of file"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("W0416  warning  %s redefined"), std::string::npos) << list.out;
    // The list has one line per catalog entry and no heading, so the newlines must equal the
    // number of entries.
    size_t lines = 0;
    for (char c : list.out)
        lines += c == '\n';
    EXPECT_EQ(lines, cli::Catalog().size());
}

// Every message the front end or the preprocessor can report has exactly
// one explanation, and every explanation belongs to a message; no two
// messages share a name or the number shown.
TEST(MessageCatalog, EveryCodeIsExplainedOnce)
{
    // Explanations are counted and not just collected in a set, so that one written twice shows up
    // as 2.
    std::map<std::string, int> explained;
    for (const std::string &name : cli::ExplainedNames())
        ++explained[name];
    // Names from the front end and the preprocessor go into one set, so a name used by both fails
    // too.
    std::set<std::string> names;
    for (const lynerr::MessageInfo &m : lynerr::Table())
        EXPECT_TRUE(names.insert(m.name).second) << m.name;
    for (const pp::MessageInfo &m : pp::MessageTable())
        EXPECT_TRUE(names.insert(m.name).second) << m.name;
    // Looking up a name that has no explanation adds it with count 0, which then fails the
    // comparison with 1. The loop after this one goes the other way and finds explanations without
    // a message.
    for (const std::string &name : names)
        EXPECT_EQ(explained[name], 1) << name;
    for (const auto &[name, count] : explained)
        EXPECT_TRUE(names.count(name)) << name << " is explained but no message";
    std::set<uint32_t> shown;
    for (const cli::CatalogEntry &e : cli::Catalog()) {
        // The low 16 bits are the number shown, without the severity. An error and a warning may
        // therefore not share a number: E0105 could not stand beside W0105.
        EXPECT_TRUE(shown.insert(e.code & 0xFFFF).second) << e.name;
        // The pointer is tested before its first character, so a missing text and an empty one
        // both fail without a null being read.
        EXPECT_TRUE(e.cause && *e.cause && e.example && *e.example && e.fix && *e.fix) << e.name;
    }
}

}  // namespace
