// The lynrir command as a user runs it: switches, exit statuses, listings.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "command_options.h"
#include "command_support.h"

namespace {

using testing_support::CommandRun;
using testing_support::Lynrir;
using testing_support::Source;
using testing_support::TempPath;

// The three statuses are 0 for a clean compile, 1 for errors in a source, and 2 for a bad command
// line or a file that cannot be read. Lynrir returns messages in out together with the normal
// output, so the checks search out where tests with LynrirApart look at err.
TEST(Command, ExitStatusSaysWhatHappened)
{
    EXPECT_EQ(Lynrir(Source("ok.src", "x := 1\nRETURN\n")).status, 0);
    CommandRun errors = Lynrir(Source("bad.src", "x := )\n"));
    EXPECT_EQ(errors.status, 1);
    EXPECT_NE(errors.out.find("bad.src:1:6: error: syntax error: unexpected ')' [E0200]"), std::string::npos) << errors.out;
    CommandRun missing = Lynrir("/nonexistent/dir/none.src");
    EXPECT_EQ(missing.status, 2);
    // Equality, not a search: the failed read must give this one line and nothing else.
    EXPECT_EQ(missing.out, "lynrir: cannot read '/nonexistent/dir/none.src': No such file or directory\n");
    EXPECT_EQ(Lynrir("").status, 2);
    EXPECT_EQ(Lynrir("--no-such-switch x.src").status, 2);
    EXPECT_EQ(Lynrir("--option 99 x.src").status, 2);
    EXPECT_EQ(Lynrir("--dump-graph=xml x.src").status, 2);
}

// A FILE that cannot be read is one line and status 2; the other files are
// compiled and their output kept.
TEST(Command, UnreadableFileDoesNotStopTheOthers)
{
    // The same good file stands before and after the directory, so the test sees both that earlier
    // output is kept and that work goes on after the failure.
    std::string good = Source("good.src", "x := 1\nRETURN\n");
    std::string dir = TempPath("somedir");
    std::string make = "mkdir -p " + dir;
    ASSERT_EQ(std::system(make.c_str()), 0);
    CommandRun r = Lynrir("--summary " + good + " " + dir + " " + good);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("lynrir: cannot read '" + dir + "': Is a directory\n"), std::string::npos) << r.out;
    size_t first = r.out.find("good.src: 1 top-level items");
    ASSERT_NE(first, std::string::npos) << r.out;
    // Searching from first + 1 skips the summary already found, so this passes only if the file
    // was compiled a second time.
    EXPECT_NE(r.out.find("good.src: 1 top-level items", first + 1), std::string::npos) << r.out;
    // The C++ runtime commonly writes a line starting with "terminate" when an uncaught exception
    // ends a program. Its absence shows that the read failure was handled and did not abort the
    // command.
    EXPECT_EQ(r.out.find("terminate"), std::string::npos) << r.out;
}

TEST(Command, DashReadsTheStandardInput)
{
    // The argument string is run by a shell, which is what makes the < redirection work. The
    // command itself sees only the dash and names its input <stdin> in messages.
    CommandRun r = Lynrir("- < " + Source("in.src", "FUNCTION F(x)\nx := )\n"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("<stdin>:2:6: error: syntax error: unexpected ')' [E0200]\n"
                         "    2 | x := )\n"
                         "      |      ^\n"), std::string::npos) << r.out;
    // This input has a CRLF and no line feed at its end, so the clean status also covers both of
    // these on the standard input path.
    CommandRun summary = Lynrir("--summary - < " + Source("in2.src", "x := 1\r\nRETURN"));
    EXPECT_EQ(summary.status, 0);
    EXPECT_NE(summary.out.find("<stdin>: 1 top-level items"), std::string::npos) << summary.out;
}

// An option as --help shows it: its spelling and what follows it ("=FILE",
// " FILE", "[=text|json]", or nothing).
struct ListedOption {
    std::string spelling;
    // The first character is kept, '=', ' ' or '[', because Forms chooses by it how value and
    // spelling are joined.
    std::string argument;
};

// The options of the help text: the left column of each option line
// ("  -o FILE, --output=FILE   ..."), the named options' table ("  8
// --implicit-main ..."), and the options its descriptions name ("-Wno-error:
// they do not"). The generic --NAME forms stand for the named options.
std::vector<ListedOption> ListedOptions(const std::string &help)
{
    // The column starts after exactly two blanks and runs to the next double blank or the end of
    // the line. The single blank in "-o FILE" therefore stays inside it, and deeper indented
    // description lines do not match.
    static const std::regex optionColumn(R"(^  (-[^ ].*?)(  |$))");
    static const std::regex namedRow(R"(^ +[0-9]+  (--[a-z0-9-]+))");
    // Splits at the first character that is no letter, digit or dash: "--output=FILE" gives
    // "--output" and "=FILE", "-o FILE" gives "-o" and " FILE".
    static const std::regex item(R"(^(--?[A-Za-z][A-Za-z0-9-]*)(.*)$)");
    // A mention needs two letters or digits after the dashes and must end in one. So "-Wno-error:"
    // gives "-Wno-error", while a lone "-o" in running text is passed over. Only lower-case values
    // after = are taken along.
    static const std::regex mention(R"((^|[ (])(--?[A-Za-z][A-Za-z0-9-]*[A-Za-z0-9])(=[a-z]+)?)");
    std::vector<ListedOption> options;
    // An option named twice in the help is entered twice. The tests look for presence or try each
    // entry, so a repeat costs only another run.
    auto add = [&](const std::string &spelling, const std::string &argument) {
        if (spelling.find("NAME") == std::string::npos)
            options.push_back({spelling, argument});
    };
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        // A copy, because m holds iterators into line: m[1] is still read after description has
        // been cut down to the suffix. A line that matches neither form is searched whole, which
        // covers continued descriptions.
        std::string description = line;
        if (std::regex_search(line, m, optionColumn)) {
            description = m.suffix();
            std::string column = m[1];
            // For "-o FILE, --output=FILE" the first end is 7 and the next start 9. Then no comma
            // is found, end becomes the size, 22, and start = 24 ends the loop.
            for (size_t start = 0, end; start < column.size(); start = end + 2) {
                end = std::min(column.find(", ", start), column.size());
                std::string one = column.substr(start, end - start);
                std::smatch parts;
                if (std::regex_match(one, parts, item))
                    add(parts[1], parts[2]);
            }
        } else if (std::regex_search(line, m, namedRow)) {
            add(m[1], "");
            description = m.suffix();
        }
        // Searching only what follows the column keeps its spellings from being entered again as
        // mentions. A group that took no part in the match converts to an empty string, so a
        // mention without =value gets an empty argument.
        for (std::sregex_iterator at(description.begin(), description.end(), mention), end; at != end; ++at)
            add((*at)[2], (*at)[3]);
    }
    return options;
}

// What stands for a value the help names, on a command line.
std::string SampleValue(const std::string &placeholder)
{
    // A new placeholder in the help text needs an entry here. The values must be ones the command
    // accepts, since a status of 2 fails the test that uses them.
    static const std::map<std::string, std::string> samples = {
        {"FILE", TempPath("output")}, {"DIR", TempPath("")}, {"CODE", "E0200"}, {"N", "2"}, {"TARGET", "a.o"},
        {"NAME", "LIMIT"},            {"TEXT", "10"},        {"VALUE", "1"}, {"SIZE", "1M"},
    };
    auto found = samples.find(placeholder);
    if (found != samples.end())
        return found->second;
    // ADD_FAILURE marks the test as failed but lets it go on, so the other options are still tried
    // and one run reports every unknown placeholder.
    ADD_FAILURE() << "no sample value for " << placeholder << " of --help";
    return placeholder;
}

// The values an argument of the help offers: each of "text|json", or a
// placeholder with an optional part ("NAME[=TEXT]": LIMIT and LIMIT=10).
std::vector<std::string> Values(const std::string &text)
{
    std::vector<std::string> values;
    if (text.find('|') != std::string::npos) {
        // start may equal the size, so a trailing | would still yield an empty last value.
        // "text|json" gives end = 4, then start = 5 and end = 9, and start = 10 stops the loop.
        for (size_t start = 0, end; start <= text.size(); start = end + 1) {
            end = std::min(text.find('|', start), text.size());
            values.push_back(text.substr(start, end - start));
        }
    } else if (size_t optional = text.find("[="); optional != std::string::npos && text.back() == ']') {
        // For "NAME[=TEXT]" the size is 11 and optional is 4, so the second part is 4 characters
        // from position 6, "TEXT". The 3 taken off stands for the two characters "[=" and the
        // closing bracket.
        std::string head = SampleValue(text.substr(0, optional));
        values = {head, head + "=" + SampleValue(text.substr(optional + 2, text.size() - optional - 3))};
    } else if (!text.empty() && std::islower(static_cast<unsigned char>(text[0]))) {
        // The case of the first letter tells a literal value from a placeholder. The cast is
        // needed because islower is undefined for a negative char.
        values.push_back(text);  // a value the help spells out (--color=never)
    } else {
        // An empty text also ends up here, and SampleValue reports it as a failure.
        values.push_back(SampleValue(text));
    }
    return values;
}

// Every way of writing the option that the help shows.
std::vector<std::string> Forms(const ListedOption &o)
{
    const std::string &a = o.argument;
    std::vector<std::string> forms;
    // Tested first, because the branches below read a.back() and a[0], and back() must not be
    // called on an empty string.
    if (a.empty()) {
        forms.push_back(o.spelling);
    } else if (a.rfind("[=", 0) == 0 && a.back() == ']') {
        // The bracket means the value may be left out, so the bare spelling is a form of its own.
        // From "[=text|json]", 12 characters long, the 9 from position 2 are left, and
        // --dump-graph, for example, gives three forms.
        forms.push_back(o.spelling);
        for (const std::string &v : Values(a.substr(2, a.size() - 3)))
            forms.push_back(o.spelling + "=" + v);
    } else if (a[0] == '=' || a[0] == ' ') {
        // a[0] is put back between spelling and value, so "-o FILE" keeps its blank and
        // "--output=FILE" its equals sign.
        for (const std::string &v : Values(a.substr(1)))
            forms.push_back(o.spelling + a[0] + v);
    } else {
        // The list stays empty here, so the caller would run nothing for this option; the recorded
        // failure keeps that from passing unnoticed.
        ADD_FAILURE() << "cannot read the argument of " << o.spelling << ": '" << a << "'";
    }
    return forms;
}

bool Lists(const std::vector<ListedOption> &options, const std::string &spelling)
{
    // The comparison is exact, dashes included: "--no-tokens" does not count as "--tokens".
    return std::any_of(options.begin(), options.end(),
                       [&](const ListedOption &o) { return o.spelling == spelling; });
}

TEST(Command, HelpAndVersion)
{
    CommandRun help = Lynrir("--help");
    EXPECT_EQ(help.status, 0);
    // Options that nothing reads from the command line are not offered,
    // nor are the generic names of the unnamed ones.
    for (const cli::OptionName &o : cli::OptionNames()) {
        // The name is searched for without dashes and anywhere in the text, so an unlisted name
        // may not occur even as part of another word of the help.
        if (!o.listed) {
            EXPECT_EQ(help.out.find(o.name), std::string::npos) << o.name;
        }
    }
    EXPECT_EQ(help.out.find("option7"), std::string::npos);
    // Holds every line of the help that ends in a line feed to 79 characters, so it fits an
    // 80-column terminal.
    for (size_t start = 0, end; (end = help.out.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 79u) << help.out.substr(start, end - start);
    // The expected text is built from the version macros, so a new version number needs no change
    // here.
    EXPECT_EQ(Lynrir("--version").out, "lynrir " + std::to_string(LYNRIR_VERSION_MAJOR) + "." +
                                           std::to_string(LYNRIR_VERSION_MINOR) + " (build " +
                                           std::to_string(LYNRIR_VERSION_BUILD) + ")\n");
}

// Every option --help shows is taken in every form it shows, on a small
// source: no usage error (status 2).
TEST(Command, EveryOptionTheHelpShowsIsAccepted)
{
    std::vector<ListedOption> options = ListedOptions(Lynrir("--help").out);
    // Stops the test if the help could not be read properly, since loops over an empty list would
    // pass. The names cover both sources: -o and --dump-graph from the option column,
    // --implicit-main from the table of named options.
    ASSERT_TRUE(Lists(options, "--dump-graph") && Lists(options, "-o") && Lists(options, "--implicit-main"));
    std::string file = Source("options.src", "x := 1\nRETURN\n");
    for (const ListedOption &o : options)
        for (const std::string &form : Forms(o)) {
            // Each form is tried alone, so a failure names the one at fault. Status 1 is let
            // through, as the question is only whether the command line was understood.
            CommandRun r = Lynrir(form + " " + file);
            EXPECT_NE(r.status, 2) << form << "\n" << r.out;
        }
    // The switches and named options it shows take the forms the help
    // promises them: --no-NAME and --NAME=VALUE.
    for (const cli::OptionName &o : cli::OptionNames()) {
        // An option that the help shows only as --no-NAME is skipped here, although the next test
        // accepts that form as being listed.
        if (!o.listed || !Lists(options, std::string("--") + o.name))
            continue;
        for (const std::string &form : {std::string("--no-") + o.name, std::string("--") + o.name + "=1"}) {
            CommandRun r = Lynrir(form + " " + file);
            EXPECT_NE(r.status, 2) << form << "\n" << r.out;
        }
    }
}

// Every name the command's tables take is in the help, in its --NAME or
// its --no-NAME form, unless it is one the help leaves out on purpose.
TEST(Command, EveryOptionTakenIsInTheHelp)
{
    // This goes the other way from the test above: it starts from the command's table and looks in
    // the help, so an option added to the table alone is caught.
    std::vector<ListedOption> options = ListedOptions(Lynrir("--help").out);
    for (const cli::OptionName &o : cli::OptionNames()) {
        if (o.listed) {
            EXPECT_TRUE(Lists(options, std::string("--") + o.name) || Lists(options, std::string("--no-") + o.name))
                << o.name;
        }
    }
}

TEST(Command, LineEndsAreNormalised)
{
    // CRLF becomes LF, and a last line without a line feed still ends.
    CommandRun r = Lynrir("--tokens " + Source("crlf.src", "x := 1\r\nRETURN"));
    EXPECT_EQ(r.status, 0) << r.out;
    // An EOS is reported on the line after the statement it closes, first on 2 and last on 3,
    // although the source has only two lines. The EOS after RETURN is there even though the text
    // ends without a line feed.
    EXPECT_EQ(r.out,
              "1 1 342 IDENTIFIER \"x\"\n"
              "1 1 359 COLON_ASSIGN 359\n"
              "1 1 336 INTEGER 1\n"
              "2 2 334 EOS -\n"
              "2 2 318 RETURN -\n"
              "3 3 334 EOS -\n"
              "3 3 0 END_OF_INPUT -\n");
}

TEST(Command, ImplicitMainAndShortNamesAreSwitches)
{
    // Statements outside any routine compile by default. With --no-implicit-main the same file
    // fails with E0204.
    std::string statements = Source("stmts.src", "x := 1\nRETURN\n");
    EXPECT_EQ(Lynrir(statements).status, 0);
    CommandRun r = Lynrir("--no-implicit-main " + statements);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("[E0204]"), std::string::npos);
    // Names are cut to 10 characters. The closing quote in the pattern matters, since the full
    // name starts with the same letters and would match without it.
    CommandRun names = Lynrir("--short-names --tokens " + Source("long.src", "VeryLongVariableName := 1\n"));
    EXPECT_NE(names.out.find("\"VeryLongVa\""), std::string::npos) << names.out;
    CommandRun byName = Lynrir("--no-long-names --tokens " + Source("long.src", "VeryLongVariableName := 1\n"));
    EXPECT_NE(byName.out.find("\"VeryLongVa\""), std::string::npos) << byName.out;
}

// Every on/off switch has its --no- form and takes a yes/no value; the last
// one given counts.
TEST(Command, SwitchesHaveTheirOpposites)
{
    std::string file = Source("long2.src", "VeryLongVariableName := 1\n");
    struct Case {
        const char *switches;
        bool shortNames;
    } cases[] = {
        {"--short-names", true},        {"--short-names --no-short-names", false},
        {"--short-names=1", true},      {"--short-names=no", false},
        {"--no-long-names", true},      {"--no-long-names --long-names", false},
    };
    // Pairs such as "--short-names --no-short-names" check that the later one wins, and
    // --no-long-names has to act as --short-names does.
    for (const Case &c : cases) {
        CommandRun r = Lynrir(std::string(c.switches) + " --tokens " + file);
        EXPECT_EQ(r.out.find("\"VeryLongVa\"") != std::string::npos, c.shortNames) << c.switches << r.out;
    }
    EXPECT_EQ(Lynrir("--short-names=maybe " + file).status, 2);
    CommandRun summary = Lynrir("--summary --no-summary " + file);
    EXPECT_EQ(summary.out.find("top-level items"), std::string::npos) << summary.out;
    CommandRun tokens = Lynrir("--tokens=yes --no-tokens " + file);
    EXPECT_EQ(tokens.out.find("IDENTIFIER"), std::string::npos) << tokens.out;
}

// The documentation file is written only on request: a plain run (as
// `make run` makes) leaves nothing beside the sources.
TEST(Command, DocumentationFileOnlyWithDoc)
{
    std::string file = Source("pub.src", "CLASS Foo FROM Bar\nPUBLISHED:\nENDCLASS\n");
    std::string dtl = TempPath("pub.dtl");
    // A file left by an earlier run would make the first check fail, so it is removed before the
    // plain run. It is removed again before the --doc --no-doc run, because the run with --doc has
    // just written it.
    std::remove(dtl.c_str());
    CommandRun plain = Lynrir(file);
    // Only status 2 is ruled out, because the test is about the file and not about messages for
    // this class.
    EXPECT_NE(plain.status, 2) << plain.out;
    EXPECT_FALSE(std::ifstream(dtl).good());
    CommandRun doc = Lynrir("--doc " + file);
    EXPECT_NE(doc.status, 2) << doc.out;
    EXPECT_TRUE(std::ifstream(dtl).good());
    std::remove(dtl.c_str());
    CommandRun undone = Lynrir("--doc --no-doc " + file);
    EXPECT_NE(undone.status, 2) << undone.out;
    EXPECT_FALSE(std::ifstream(dtl).good());
}

TEST(Command, OptionsByNumberAndValue)
{
    std::string file = Source("opt.src", "IF a\nELSE\n x := 1\nENDIF\nRETURN\n");
    // Option 43 alone prints no marker, which shows that the markers in the next run come from
    // option 15. The named run repeats that pair, with 256 as the decimal form of 0x100.
    CommandRun plain = Lynrir("--option 43 " + file);
    EXPECT_EQ(plain.out.find("marker"), std::string::npos) << plain.out;
    CommandRun markers = Lynrir("--option 43 --option 15=0x100 " + file);
    EXPECT_NE(markers.out.find("marker"), std::string::npos) << markers.out;
    CommandRun named = Lynrir("--print-graph --else-markers=256 " + file);
    EXPECT_NE(named.out.find("marker"), std::string::npos) << named.out;
    EXPECT_EQ(Lynrir("--option 15=zz " + file).status, 2);
}

TEST(Command, GraphForms)
{
    std::string file = Source("g.src", "x := 1\nRETURN\n");
    CommandRun json = Lynrir("--dump-graph=json " + file);
    // rfind with position 0 tests for a prefix, as in the checks of the other forms below.
    EXPECT_EQ(json.out.rfind("[{\"file\":\"" + file + "\",\"root\":", 0), 0u) << json.out;
    // The last five characters close the object of this file and then the outer array, each
    // followed by a line feed, so a dump cut short is noticed.
    EXPECT_EQ(json.out.substr(json.out.size() - 5), "]}\n]\n");
    CommandRun dot = Lynrir("--dump-graph=dot " + file);
    EXPECT_EQ(dot.out.rfind("digraph", 0), 0u) << dot.out;
    EXPECT_NE(dot.out.find("\n  label=\"" + file + "\";\n"), std::string::npos) << dot.out;
    CommandRun text = Lynrir("--dump-graph " + file);
    EXPECT_EQ(text.out.rfind("file: " + file + "\ngraph: nodes ", 0), 0u) << text.out;
    // The source has no routine of its own; MAIN is the function made for its bare statements.
    EXPECT_NE(text.out.find("function \"MAIN\""), std::string::npos) << text.out;
    CommandRun html = Lynrir("--dump-graph=html " + file);
    EXPECT_EQ(html.out.rfind("<!DOCTYPE html>", 0), 0u) << html.out;
    EXPECT_NE(html.out.find("MAIN"), std::string::npos) << html.out;
    // The page has to work as a single file, so it may load neither a script nor a style sheet
    // from elsewhere.
    EXPECT_EQ(html.out.find("<script src"), std::string::npos);
    EXPECT_EQ(html.out.find("<link"), std::string::npos);
    // An html or json graph is one whole document, so asking for another dump in the same run is a
    // usage error.
    EXPECT_EQ(Lynrir("--dump-graph=html --tokens " + file).status, 2);
    EXPECT_EQ(Lynrir("--dump-graph=json --trace-parse " + file).status, 2);
}

// A usage error names the value that is wrong and the ones that are right.
TEST(Command, ABadValueOfAnOptionIsNamed)
{
    std::string file = Source("v.src", "x := 1\n");
    CommandRun color = Lynrir("--color=sometimes " + file);
    EXPECT_EQ(color.status, 2);
    EXPECT_EQ(color.out, "lynrir: bad value for --color: 'sometimes' (auto, always or never)\n");
    // yes and no are taken as well, although the message names only auto, always and never.
    EXPECT_EQ(Lynrir("--color=yes --color=no --color=never " + file).status, 0);
}

// With --diagnostics=json a file the command cannot read or write is a
// JSON object as every message is (without a code: no message of the
// catalog), not a plain line.
TEST(Command, FileErrorsAreJsonWithJsonDiagnostics)
{
    std::string good = Source("good.src", "x := 1\nRETURN\n");
    // The output must be split here, because err is compared whole. The good file that follows
    // adds nothing to it.
    CommandRun r = testing_support::LynrirApart("--diagnostics=json /nonexistent/none.src " + good);
    EXPECT_EQ(r.status, 2);
    // There is no source line to point at, so line is 0. The file key holds the path that failed,
    // which in the next two runs is the output or the log and not the source.
    EXPECT_EQ(r.err, "{\"file\":\"/nonexistent/none.src\",\"line\":0,\"severity\":\"error\","
                     "\"text\":\"cannot read '/nonexistent/none.src': No such file or directory\",\"notes\":[]}\n");
    CommandRun output = testing_support::LynrirApart("--diagnostics=json -o /nonexistent/x " + good);
    EXPECT_EQ(output.status, 2);
    EXPECT_EQ(output.err, "{\"file\":\"/nonexistent/x\",\"line\":0,\"severity\":\"error\","
                          "\"text\":\"cannot write '/nonexistent/x': No such file or directory\",\"notes\":[]}\n");
    CommandRun sarif = testing_support::LynrirApart("--diagnostics=json --sarif /nonexistent/x.sarif " + good);
    EXPECT_EQ(sarif.status, 2);
    EXPECT_EQ(sarif.err, "{\"file\":\"/nonexistent/x.sarif\",\"line\":0,\"severity\":\"error\","
                         "\"text\":\"cannot write the SARIF log '/nonexistent/x.sarif': No such file or "
                         "directory\",\"notes\":[]}\n");
}

TEST(Command, TraceShowsReductionsAndErrors)
{
    CommandRun r = Lynrir("--trace-parse " + Source("t.src", "x := )\n"));
    // The numbers after "reduce" belong to the grammar's rules, so a change that renumbers the
    // rules needs new numbers here too.
    EXPECT_NE(r.out.find("reduce 188 postfix_expr\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("syntax error at CHAR_RPAREN, line 1 [E0200]\n"), std::string::npos) << r.out;
    // The source holds only the faulty statement, so its reduction shows that the parser recovered
    // and went on after the error.
    EXPECT_NE(r.out.find("reduce 85 statement\n"), std::string::npos) << r.out;
}

TEST(Command, TokensShowWhatTheParserFeedsBack)
{
    // After an alias arrow the next word is not a keyword; the alias
    // expression's reduction turns keywords back on.
    CommandRun r = Lynrir("--tokens " + Source("alias.src", "x := a->next\nWHILE x\nENDDO\n"));
    // 342 is the code an ordinary name gets, as x does in the line-end test. The word had to be
    // spelled like the keyword NEXT for this to show anything.
    EXPECT_NE(r.out.find("342 IDENTIFIER \"next\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("331 WHILE"), std::string::npos) << r.out;
}

TEST(Command, SummaryNamesTheRoutines)
{
    CommandRun r = Lynrir("--summary " + Source("s.src", "FUNCTION f\nRETURN 1\nPROCEDURE p\nRETURN\n"));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("2 top-level items"), std::string::npos) << r.out;
    // The kind is padded to 19 characters before the name, so the blanks in the pattern count.
    EXPECT_NE(r.out.find("function           f"), std::string::npos) << r.out;
}

}  // namespace

// This test and the next stand outside the unnamed namespace. They can still use Lynrir, Source
// and CommandRun, since names declared there are visible in the rest of the file.
TEST(Command, SummaryShowsClassesWithTheirSectionsAndMembers)
{
    CommandRun r = Lynrir("--summary " + Source("k.src", "STATIC CLASS K FROM B\nVAR a, b READONLY\nEXPORTED:\n"
                                                         "ACCESS METHOD getA VAR a\nMETHOD m IS n\nENDCLASS\n"));
    EXPECT_EQ(r.status, 0) << r.out;
    // READONLY shows up as ASSIGN_HIDDEN, and the two names of one VAR share a single entry. Both
    // methods come after EXPORTED: and carry that flag, with ACCESS added for getA.
    EXPECT_NE(r.out.find("  line 1     static_class       K  STATIC\n"
                         "    from B\n"
                         "    line 2     section_hidden (no label)\n"
                         "      line 2     var                a, b                HIDDEN|ASSIGN_HIDDEN|VAR\n"
                         "    line 3     section_exported\n"
                         "      line 4     method_decl        getA VAR a          EXPORTED|ACCESS\n"
                         "      line 5     method_is          m IS n              EXPORTED\n"),
              std::string::npos)
        << r.out;
}

TEST(Command, TheExamplesCompileWithoutMessages)
{
    // The macro is a string literal joined to its neighbours, and the shell expands the pattern,
    // so a new example is picked up without a change here.
    CommandRun r = Lynrir("--summary " LYNRIR_EXAMPLES "/*.src");
    EXPECT_EQ(r.status, 0) << r.out;
    std::regex header(R"(\.src: \d+ top-level items, \d+ nodes, (\d+) errors, (\d+) warnings)");
    int files = 0;
    for (std::sregex_iterator m(r.out.begin(), r.out.end(), header), end; m != end; ++m, ++files)
        EXPECT_EQ((*m)[1].str() + " " + (*m)[2].str(), "0 0") << m->str();
    // The loop above checks nothing if no header matches, so this lower bound makes sure that
    // examples were found and their summaries recognised.
    EXPECT_GE(files, 3) << r.out;
}
