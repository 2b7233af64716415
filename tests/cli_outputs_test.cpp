// Where the command's output goes: -o takes the dumps, -j keeps the order
// of the files, and hand-written sources with
// includes compile with their messages at the right file and line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "command_support.h"

namespace {

using testing_support::CommandRun;
using testing_support::LynrirApart;
using testing_support::ReadFile;
using testing_support::Source;
using testing_support::TempPath;

// A published property without its setter: the front end writes a line of
// its own for each accessor it generates.
const char kPublished[] = "CLASS Foo FROM Bar\nPUBLISHED:\nPROPERTY Size AS Numeric\nENDCLASS\n";

// Runs go through LynrirApart, which gives standard output and standard error back separately as
// out and err. The source holds a PUBLISHED property on purpose, since that is what makes the
// front end write lines of its own during a dump.
TEST(CommandOutputs, DumpsGoToTheOutputFileAndNothingElseDoes)
{
    std::string file = Source("pub-o.src", kPublished);
    for (const char *dump : {"--dump-graph=json", "--dump-graph=dot", "--tokens", "--trace-parse", "--summary"}) {
        std::string out = TempPath("dump.out");
        CommandRun r = LynrirApart(std::string(dump) + " -o " + out + " " + file);
        std::string written = ReadFile(out);
        EXPECT_FALSE(written.empty()) << dump;
        // Accessor lines inside a JSON dump would make it invalid JSON, so the file must not hold
        // them. The empty out below shows that -o moves the dump instead of copying it, and that
        // those lines do not go to standard output either.
        EXPECT_EQ(written.find("Auto-Generating"), std::string::npos) << dump;
        EXPECT_EQ(r.out, "") << dump;
    }
    std::string out = TempPath("graph.json");
    LynrirApart("--dump-graph=json --output=" + out + " " + file);
    // A backward search from position 0 can match only at position 0, so this is a test for a
    // prefix. The run also covers the long spelling, --output=.
    EXPECT_EQ(ReadFile(out).rfind("[{\"file\":", 0), 0u);
    // The directory does not exist, so opening the output fails even for a user who may write
    // anywhere. The message is compared whole, which rules out any further line on standard error.
    CommandRun unwritable = LynrirApart("-o /nonexistent/dir/x.json --dump-graph " + file);
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_EQ(unwritable.err, "lynrir: cannot write '/nonexistent/dir/x.json': No such file or directory\n");
}

// One result per file, in command-line order, whatever worker took it.
TEST(CommandOutputs, WorkersKeepTheOrderOfTheFiles)
{
    // Each name is added with a space in front, so args can be appended straight after a switch.
    std::string args;
    for (int i = 0; i < 7; ++i) {
        std::string text = "FUNCTION f";
        text += std::to_string(i);
        text += "\nRETURN ";
        text += std::to_string(i);
        text += "\n";
        // Only i = 1 and i = 4 meet this, since 7 is past the end of the loop. Two of the seven
        // files therefore have one syntax error each, which gives the status 1 and the total of 2
        // errors checked below.
        if (i % 3 == 1)
            text += "x := )\n";
        std::string name = "job";
        name += std::to_string(i);
        name += ".src";
        args += ' ';
        args += Source(name, text);
    }
    // The run without -j is the reference. Comparing both streams in full catches a message or
    // summary that moved, got lost or was mixed with another file's.
    CommandRun one = LynrirApart("--summary --color=never" + args);
    CommandRun four = LynrirApart("-j 4 --summary --color=never" + args);
    EXPECT_EQ(four.out, one.out);
    EXPECT_EQ(four.err, one.err);
    EXPECT_EQ(four.status, 1);
    EXPECT_NE(four.err.find("2 errors generated."), std::string::npos) << four.err;
    // The first match may sit at offset 0, where last starts, hence GE and not GT. job1 and job4
    // must show 1 item as well: the bad statement after RETURN stays inside its function.
    size_t last = 0;
    for (int i = 0; i < 7; ++i) {
        size_t at = four.out.find("job" + std::to_string(i) + ".src: 1 top-level items");
        ASSERT_NE(at, std::string::npos) << four.out;
        EXPECT_GE(at, last);
        last = at;
    }
    // Dumps into a file, and the worst status of all files.
    std::string out = TempPath("jobs.out");
    // The seven files alone give status 1 and the unreadable one gives 2, so the larger must win.
    // The -j3 form, without a space, is tried here too.
    CommandRun toFile = LynrirApart("-j3 --tokens -o " + out + args + " /nonexistent/none.src");
    EXPECT_EQ(toFile.status, 2);
    // The reference run leaves out the unreadable file, so equality means that file added nothing
    // to the dump and the other seven were written in full and in order.
    EXPECT_EQ(ReadFile(out), LynrirApart("--tokens" + args).out);
    EXPECT_NE(toFile.err.find("lynrir: cannot read '/nonexistent/none.src'"), std::string::npos) << toFile.err;
}

TEST(CommandOutputs, IncludedFilesAreNamedInMessages)
{
    // The two Source calls write below this directory, so it has to exist before them. mkdir -p
    // also succeeds if an earlier run left it there.
    std::string dir = TempPath("ppinc");
    ASSERT_EQ(std::system(("mkdir -p " + dir + "/include").c_str()), 0);
    Source("ppinc/include/defs.ch", "// settings\n#define LIMIT 10\nx := )\n");
    std::string main = Source("ppinc/main.src",
                              "/* a hand-written program */\n#include <defs.ch>\nFUNCTION Main()\n"
                              "   LOCAL n := LIMIT ;\n        + 1\n   DO WHILE n > 0\n      n--\n   ENDDO\n"
                              "   ? \"done\"  // say so\n   y := )\n   RETURN n\n");
    CommandRun r = LynrirApart("--color=never -I " + dir + "/include " + main);
    EXPECT_EQ(r.err, dir + "/include/defs.ch:3:6: error: syntax error: unexpected ')' [E0200]\n"
                     "    3 | x := )\n"
                     "      |      ^\n" +
                     main + ":10:9: error: syntax error: unexpected ')' [E0200]\n"
                     "   10 |    y := )\n"
                     "      |         ^\n"
                     "2 errors generated.\n");
    // Without -I the header is not found, as it lies in the include subdirectory and not beside
    // main.src. This counts as an error in the source, status 1, while an unreadable FILE argument
    // gives 2.
    CommandRun missing = LynrirApart("--color=never " + main);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find(main + ":2:1: error: include file not found: 'defs.ch'"), std::string::npos)
        << missing.err;
}

TEST(CommandOutputs, AHandWrittenSourceCompiles)
{
    std::string file = Source("hand.src",
                              "* Totals, written by hand\n"
                              "PROCEDURE Main()\n"
                              "   LOCAL aItems := {1, 2, 3}, nSum := 0, i\n"
                              "   FOR i := 1 TO Len(aItems) && every item\n"
                              "      nSum += aItems[i] ;\n"
                              "         * 2\n"
                              "   NEXT i\n"
                              "   DO WHILE nSum > 100 /* never */\n"
                              "      nSum -= 100\n"
                              "   ENDDO\n"
                              "   ?? \"Sum: \"\n"
                              "   ? nSum\n"
                              "   RETURN\n");
    CommandRun r = LynrirApart(file);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    CommandRun tokens = LynrirApart("--tokens " + file);
    EXPECT_NE(tokens.out.find("\"QQOut\""), std::string::npos) << tokens.out;
}

// The summary shows a class as the component model registered it: its
// category and description, each published member by name with its type,
// options, category and description, what a typed method was registered
// with; methods are named K:m, CONST lists by their names, and the section
// before any label at the line where its members begin.
TEST(CommandOutputs, SummaryShowsPublishedMembersAndMethodsByName)
{
    // Line numbers in the expected summary count the line feeds, not the string pieces: METHOD
    // turn and its DESCRIPTION are two pieces but one line, 12.
    const std::string source = Source("knob.src",
                                      "CONST GROUP\n   A_ONE\n   A_TWO\nEND\n"
                                      "CLASS Knob FROM ZuObject\n"
                                      "   VAR nTurns\n"
                                      "PUBLISHED:\n"
                                      "   DESCRIPTION \"A knob\"\n"
                                      "   CATEGORY \"Controls\"\n"
                                      "   PROPERTY Angle AS Numeric READONLY CATEGORY \"Dial\" DESCRIPTION \"How far\"\n"
                                      "   EVENT Turned HANDLER onTurned\n"
                                      "   METHOD turn(nBy AS Numeric, ref oFrom AS Object) AS Logic "
                                      "DESCRIPTION \"Turns it\" MESSAGE 7\n"
                                      "   METHOD reset\n"
                                      "ENDCLASS\n"
                                      "METHOD Knob:turn(nBy, oFrom)\n   RETURN .T.\n");
    CommandRun r = LynrirApart("--summary " + source);
    EXPECT_EQ(r.status, 0) << r.err;
    // One unbroken piece of the summary is searched for, so an extra, lost or moved line inside it
    // fails as much as a wrong word does.
    EXPECT_NE(r.out.find("  line 1     const              A_ONE, A_TWO\n"
                         "  line 5     class              Knob\n"
                         "    from ZuObject\n"
                         "    category \"Controls\"\n"
                         "    description \"A knob\"\n"
                         "    line 6     section_hidden (no label)\n"
                         "      line 6     var                nTurns              HIDDEN|ASSIGN_EXPORTED|VAR\n"
                         "    line 7     section_exported\n"
                         "      line 10    property           Angle AS Numeric READONLY  category \"Dial\"  "
                         "description \"How far\"\n"
                         "      line 11    event              Turned HANDLER onTurned\n"
                         "      line 12    method_decl        turn                EXPORTED\n"
                         "        typed method turn(Numeric, ref Object) AS Logic MESSAGE 7  description \"Turns it\"\n"
                         "      line 13    method_decl        reset               EXPORTED\n"
                         "    line 14    section_exported\n"),
              std::string::npos)
        << r.out;
    // initComponent and getAngle are not written in the source. They are generated and listed
    // after the method written by hand, so the line numbers here fall from 15 to 7 and 6.
    EXPECT_NE(r.out.find("  line 15    method             Knob:turn\n"
                         "  line 7     class_method       Knob:initComponent\n"
                         "  line 6     method             Knob:getAngle\n"),
              std::string::npos)
        << r.out;
    for (const char *gone : {"marker ", "@Knob@", "line 0 "})
        EXPECT_EQ(r.out.find(gone), std::string::npos) << gone << "\n" << r.out;
    // The 5 items are the CONST group, the class, turn, initComponent and getAngle; Angle is
    // READONLY, so no setter makes a sixth. The node count pins the size of the graph, and a
    // change in how nodes are built for this source shows up here.
    EXPECT_NE(r.out.find("knob.src: 5 top-level items, 117 nodes, 0 errors, 0 warnings\n"), std::string::npos) << r.out;

    // Each file's classes, whichever worker compiled it.
    const std::string plain = Source("plain.src", "CLASS Plain FROM ZuObject\nPUBLISHED:\nPROPERTY Size AS Numeric\nENDCLASS\n");
    // Knob is compiled twice with another class in between, so anything a worker carried over from
    // one file to the next could make the two outputs differ.
    const std::string files = " " + source + " " + plain + " " + source;
    EXPECT_EQ(LynrirApart("-j 3 --summary" + files).out, LynrirApart("--summary" + files).out);
}

}  // namespace
