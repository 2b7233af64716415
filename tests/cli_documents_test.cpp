// What the command writes on standard output is what the user asked for and
// nothing else: a dump reads as its format (one JSON document, a DOT graph
// per file) however many files it holds, and names each file; the front
// end's own remarks are notes on request or left to the messages that say
// them; worker processes write the same bytes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "command_support.h"
#include "dot_syntax.h"

namespace {

using testing_support::CommandRun;
using testing_support::LynrirApart;
using testing_support::ReadDot;
using testing_support::ReadFile;
using testing_support::Source;
using testing_support::TempPath;

const std::string kWidgets = LYNRIR_EXAMPLES "/widgets.src";
const std::string kOrders = LYNRIR_EXAMPLES "/orders.src";

// Sources that make the front end write lines of its own.
struct Remark {
    const char *name;
    std::string source;
};

std::vector<std::string> RemarkSources()
{
    const Remark remarks[] = {
        {"published.src", "CLASS K FROM ZuObject\nPUBLISHED:\n   PROPERTY Size AS Numeric\nENDCLASS\n"},
        {"bracket.src", "x := 1\ny := [abc\nz := 2\n"},
        {"deep.src", "x := " + std::string(3000, '(') + "\n"},
    };
    std::vector<std::string> paths;
    for (const Remark &r : remarks)
        paths.push_back(Source(r.name, r.source));
    return paths;
}

// Standard output holds the dump and nothing else: what -o writes to its
// file, with nothing left on standard output then.
TEST(StandardOutput, HoldsTheDumpAndNothingElse)
{
    for (const std::string &file : RemarkSources()) {
        for (const char *dump : {"--dump-graph", "--dump-graph=json", "--dump-graph=dot", "--dump-graph=html",
                                 "--tokens", "--trace-parse", "--summary"}) {
            SCOPED_TRACE(file + " " + dump);
            CommandRun shown = LynrirApart(std::string(dump) + " " + file);
            const std::string out = TempPath("dump.out");
            CommandRun written = LynrirApart(std::string(dump) + " -o " + out + " " + file);
            EXPECT_FALSE(shown.out.empty());
            EXPECT_EQ(shown.out, ReadFile(out));
            EXPECT_EQ(written.out, "");
            EXPECT_EQ(shown.err, written.err);
            for (const char *remark : {"Auto-Generating", "fatal erro", "[abc\nz := 2"})
                EXPECT_EQ(shown.out.find(remark), std::string::npos) << remark;
        }
        // Without a dump, nothing at all.
        EXPECT_EQ(LynrirApart(file).out, "");
    }
}

// The remarks that messages already make are not repeated in any form.
TEST(StandardOutput, TheFrontEndsRemarksAreLeftToItsMessages)
{
    std::vector<std::string> files = RemarkSources();
    CommandRun bracket = LynrirApart("--color=never " + files[1]);
    EXPECT_EQ(bracket.out, "");
    EXPECT_NE(bracket.err.find(":2: error: unexpected end of file"), std::string::npos) << bracket.err;
    EXPECT_NE(bracket.err.find("the bracket string opened at line 2"), std::string::npos) << bracket.err;
    CommandRun deep = LynrirApart("--color=never " + files[2]);
    EXPECT_EQ(deep.out, "");
    EXPECT_NE(deep.err.find(":1: error: program nested too deeply: parser stack overflow [E0304]"),
              std::string::npos);
    EXPECT_EQ(deep.err.find("fatal erro"), std::string::npos);
}

// The front end's debug print is asked for: it stays on standard output.
TEST(StandardOutput, TheFrontEndsDebugPrintStays)
{
    const std::string file = RemarkSources()[0];
    CommandRun print = LynrirApart("--print-graph " + file);
    EXPECT_EQ(print.out.rfind("graph: nodes ", 0), 0u) << print.out;
    EXPECT_EQ(print.out.find("Auto-Generating"), std::string::npos);
    CommandRun scanner = LynrirApart("--print-graph --dump-scanner -o " + TempPath("x") + " " + file);
    EXPECT_EQ(scanner.out.rfind("YYP:", 0), 0u) << scanner.out;
}

TEST(StandardOutput, TheDotDumpOfPublishedClassesReadsAsDot)
{
    CommandRun one = LynrirApart("--dump-graph=dot " + kWidgets);
    testing_support::DotStream dot = ReadDot(one.out);
    ASSERT_EQ(dot.error, "") << one.out.substr(0, 200);
    ASSERT_EQ(dot.graphs.size(), 1u);
    EXPECT_TRUE(dot.graphs[0].directed);
    EXPECT_EQ(dot.graphs[0].attributes["label"], kWidgets);
    EXPECT_GT(dot.graphs[0].nodes, 100);
    EXPECT_GT(dot.graphs[0].edges, 100);

    // A graph per file, each labelled with its file.
    const std::string odd = Source("a \"quoted\" \\ name.src", "x := 1\n");
    CommandRun three = LynrirApart("--dump-graph=dot " + kWidgets + " " + kOrders + " '" + odd + "'");
    dot = ReadDot(three.out);
    ASSERT_EQ(dot.error, "");
    ASSERT_EQ(dot.graphs.size(), 3u);
    EXPECT_EQ(dot.graphs[0].attributes["label"], kWidgets);
    EXPECT_EQ(dot.graphs[1].attributes["label"], kOrders);
    // A label is an escString: a backslash of the name is doubled.
    std::string label = odd;
    label.insert(label.find('\\'), "\\");
    EXPECT_EQ(dot.graphs[2].attributes["label"], label);
}

// The reader of DOT tells a stream of graphs from what is none.
TEST(StandardOutput, TheDotReaderRefusesWhatIsNoGraph)
{
    struct Case {
        const char *text;
        size_t graphs;  // with no error
        bool readable;
    } cases[] = {
        {"digraph g {\n  a -> b -> c [label=\"x\"];\n  label=\"f.src\";\n}\ngraph { a -- b }\n", 2, true},
        {"digraph { subgraph s { a } -> { b c }; node [shape=box]; n1:p:n -> n2; }", 1, true},
        {"/* c */ digraph { a [label=<<b>x</b>>]; } // end\n", 1, true},
        {"Warning: Auto-Generating method: K:getX\ndigraph { a }\n", 0, false},
        {"digraph { a -> }", 0, false},
        {"digraph { a [label=\"open] }", 0, false},
        {"graph { a -> b }", 0, false},
        {"digraph { a }}", 0, false},
        {"digraph { a ", 0, false},
    };
    for (const Case &c : cases) {
        testing_support::DotStream dot = ReadDot(c.text);
        EXPECT_EQ(dot.error.empty(), c.readable) << c.text << "\n" << dot.error;
        if (c.readable) {
            EXPECT_EQ(dot.graphs.size(), c.graphs) << c.text;
        }
    }
}

// One JSON document: an array of the files' graphs, each naming its file;
// a file that could not be read or preprocessed has none.
TEST(StandardOutput, TheJsonDumpIsOneDocumentOfAllFiles)
{
    CommandRun one = LynrirApart("--dump-graph=json " + kWidgets);
    nlohmann::json parsed = nlohmann::json::parse(one.out);  // throws when it is not JSON
    ASSERT_TRUE(parsed.is_array());
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0]["file"], kWidgets);
    EXPECT_GT(parsed[0]["nodes"].size(), 100u);
    EXPECT_TRUE(parsed[0]["root"].is_number());

    const std::string bad = Source("bad.src", "x := )\n");
    const std::string unpreprocessed = Source("missing.src", "#include \"missing.ch\"\n");
    CommandRun several = LynrirApart("--dump-graph=json " + kWidgets + " /nonexistent/none.src " + unpreprocessed +
                                     " " + bad + " " + kOrders);
    EXPECT_EQ(several.status, 2);
    parsed = nlohmann::json::parse(several.out);
    ASSERT_EQ(parsed.size(), 3u);
    EXPECT_EQ(parsed[0]["file"], kWidgets);
    EXPECT_EQ(parsed[1]["file"], bad);
    EXPECT_EQ(parsed[2]["file"], kOrders);
    for (const nlohmann::json &graph : parsed)
        EXPECT_TRUE(graph["nodes"].is_array() && graph["root"].is_number());

    // A name is a JSON string, whatever it holds.
    const std::string odd = Source("a \"quoted\" \\ name.src", "x := 1\n");
    EXPECT_EQ(nlohmann::json::parse(LynrirApart("--dump-graph=json '" + odd + "'").out)[0]["file"], odd);

    // Nothing to show is an empty document.
    EXPECT_EQ(LynrirApart("--dump-graph=json /nonexistent/none.src").out, "[]\n");
    // The listings are no part of it.
    EXPECT_EQ(LynrirApart("--dump-graph=json --summary " + bad).status, 2);
}

TEST(StandardOutput, TheTextDumpNamesEachFile)
{
    const std::string a = Source("a.src", "x := 1\n"), b = Source("b.src", "y := 2\n");
    CommandRun r = LynrirApart("--dump-graph " + a + " " + b);
    EXPECT_EQ(r.out.rfind("file: " + a + "\ngraph: nodes ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\nfile: " + b + "\ngraph: nodes "), std::string::npos) << r.out;
    CommandRun html = LynrirApart("--dump-graph=html " + a + " " + b);
    EXPECT_NE(html.out.find("<h2>" + a + " "), std::string::npos);
    EXPECT_NE(html.out.find("<h2>" + b + " "), std::string::npos);
}

// The methods the front end generates are notes, shown on request: at the
// class's PUBLISHED line, neither warnings nor counted; -w keeps them.
TEST(GeneratedMethods, AreNotesOnRequest)
{
    const std::string file = Source("widget.src", "CLASS Button FROM ZuObject\nEXPORTED:\n   VAR x\n"
                                                  "PUBLISHED:\n   PROPERTY Left AS Numeric\n"
                                                  "   PROPERTY Caption AS Character READONLY\nENDCLASS\n");
    const std::string notes = file + ":4: note: generated method Button:getLeft\n"
                                     "    4 | PUBLISHED:\n" +
                              file + ":4: note: generated method Button:setLeft\n"
                                     "    4 | PUBLISHED:\n" +
                              file + ":4: note: generated method Button:getCaption\n"
                                     "    4 | PUBLISHED:\n";
    CommandRun hidden = LynrirApart("--color=never " + file);
    EXPECT_EQ(hidden.status, 0);
    EXPECT_EQ(hidden.err, "");
    for (const char *switches : {"--show-generated", "--show-generated -w", "--show-generated -Werror"}) {
        CommandRun shown = LynrirApart(std::string("--color=never ") + switches + " " + file);
        EXPECT_EQ(shown.status, 0) << switches;
        EXPECT_EQ(shown.err, notes) << switches;
        EXPECT_EQ(shown.out, "");
    }
    EXPECT_EQ(LynrirApart("--show-generated --no-show-generated " + file).err, "");

    // After the file's own messages, in the same file order with workers.
    const std::string bad = Source("bad.src", "x := )\n");
    CommandRun mixed = LynrirApart("--color=never --show-generated " + file + " " + bad);
    EXPECT_EQ(mixed.err.rfind(notes, 0), 0u) << mixed.err;
    EXPECT_EQ(LynrirApart("-j 2 --color=never --show-generated " + file + " " + bad).err, mixed.err);

    CommandRun json = LynrirApart("--show-generated --diagnostics=json " + file);
    EXPECT_EQ(json.err.substr(0, json.err.find('\n')),
              "{\"file\":" + nlohmann::json(file).dump() +
                  ",\"line\":4,\"severity\":\"note\",\"text\":\"generated method Button:getLeft\",\"notes\":[]}");

    // They are for the user who asked, not findings of a code-scanning tool.
    const std::string sarif = TempPath("generated.sarif");
    LynrirApart("--show-generated --sarif " + sarif + " " + file);
    EXPECT_TRUE(nlohmann::json::parse(ReadFile(sarif))["runs"][0]["results"].empty());
}

// Worker processes give the bytes one process gives, in every output.
TEST(StandardOutput, WorkersWriteWhatOneProcessWrites)
{
    std::string files;
    for (const std::string &f : RemarkSources())
        files += " " + f;
    files += " " + kWidgets + " /nonexistent/none.src " + Source("bad.src", "x := )\ny := 1\n") + " " + kOrders;
    const std::string out = TempPath("jobs.out");
    for (const char *switches :
         {"--dump-graph=json", "--dump-graph=dot", "--dump-graph", "--dump-graph=html", "--summary --tokens",
          "--show-generated --diagnostics=json", "--show-generated --print-graph --dump-graph=json",
          "--dump-graph=json -o OUT", "--print-graph --dump-graph=html -o OUT", "--trace-parse -o OUT"}) {
        std::string args = switches;
        if (size_t at = args.find("OUT"); at != std::string::npos)
            args.replace(at, 3, out);
        SCOPED_TRACE(args);
        CommandRun one = LynrirApart("--color=never " + args + files);
        const std::string oneFile = ReadFile(out);
        CommandRun three = LynrirApart("--color=never -j 3 " + args + files);
        EXPECT_EQ(three.out, one.out);
        EXPECT_EQ(three.err, one.err);
        EXPECT_EQ(three.status, one.status);
        EXPECT_EQ(ReadFile(out), oneFile);
        std::remove(out.c_str());
    }
}

}  // namespace
