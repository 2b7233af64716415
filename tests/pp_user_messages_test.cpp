// #error, #warning and #stdout through the command with --pp=full: the
// message on standard error, nothing on standard output, and the exit
// status an error gives. The light preprocessor reports the directives as
// the full preprocessor's.
#include <gtest/gtest.h>

#include <string>

#include "command_support.h"

namespace {

using testing_support::CommandRun;
using testing_support::LynrirApart;
using testing_support::Source;

// Runs the command on small sources and compares exit status, standard output and standard error
// with recorded text. A row of the table supplies a source and the switches; the test writes the
// source to a file, runs the command on it, and puts the file's path into the recorded messages
// before comparing. A second test asks for a dump as well, to show that the two output streams
// stay apart.
struct Golden {
    const char *name;
    const char *source;
    const char *switches;
    // A warning or a #stdout note leaves this at 0; the rows that expect 1 all have an error among
    // their messages.
    int status;
    const char *err;  // FILE stands for the source's path
};

// Line and column count from 1: in the first row two blanks precede #error on the second line,
// hence 2:3 and a caret under column 3. The message drops the trailing // comment, while the
// quoted line keeps it. A #stdout note has no column, caret or closing count.
const Golden kGoldens[] = {
    {"#error stops the compile", "x := 1\n  #error  this platform has no printer  // why\nRETURN\n", "--pp=full", 1,
     "FILE:2:3: error: this platform has no printer [E0415]\n"
     "    2 |   #error  this platform has no printer  // why\n"
     "      |   ^\n"
     "1 error generated.\n"},
    {"#warning does not", "#warning the test database\nx := 1\nRETURN\n", "--pp=full", 0,
     "FILE:1:1: warning: the test database [W0417]\n"
     "    1 | #warning the test database\n"
     "      | ^\n"
     "1 warning generated.\n"},
    {"#stdout is a note of its line", "#stdout Building the demo\nx := 1\nRETURN\n", "--pp=full", 0,
     "FILE:1: note: Building the demo\n"
     "    1 | #stdout Building the demo\n"},
    {"none in a skipped part", "#if 0\n#error no\n#warning no\n#stdout no\n#endif\nx := 1\nRETURN\n", "--pp=full", 0,
     ""},
    {"#error under a condition", "#define VERSION 2\n#if VERSION < 3\n#error VERSION is too old\n#endif\nRETURN\n",
     "--pp=full", 1,
     "FILE:3:1: error: VERSION is too old [E0415]\n"
     "    3 | #error VERSION is too old\n"
     "      | ^\n"
     "1 error generated.\n"},
    {"the light preprocessor's message for them", "#error stop\n#stdout hi\n#if 1\n", "--pp=light", 1,
     "FILE:1:1: error: #error needs the full preprocessor (--pp=full, the default) [E0406]\n"
     "    1 | #error stop\n"
     "      | ^\n"
     "FILE:2:1: error: #stdout needs the full preprocessor (--pp=full, the default) [E0406]\n"
     "    2 | #stdout hi\n"
     "      | ^\n"
     "FILE:3:1: error: #if needs the full preprocessor (--pp=full, the default) [E0406]\n"
     "    3 | #if 1\n"
     "      | ^\n"
     "3 errors generated.\n"},
    {"a directive the full preprocessor does not know either", "#comand CLS => Scroll()\nRETURN\n", "--pp=full", 1,
     "FILE:1:1: error: unknown directive #comand [E0432]\n"
     "    1 | #comand CLS => Scroll()\n"
     "      | ^\n"
     "1 error generated.\n"},
};

std::string Replaced(std::string text, const std::string &file)
{
    // The search resumes behind the inserted path. With the path /tmp/FILE.src put in at 0 it goes
    // on from 13; starting again at 0 would find the FILE inside the path and never end.
    for (size_t at = text.find("FILE"); at != std::string::npos; at = text.find("FILE", at + file.size()))
        text.replace(at, 4, file);
    return text;
}

TEST(UserMessages, OnStandardErrorOnly)
{
    for (const Golden &g : kGoldens) {
        const std::string file = Source("user.src", g.source);
        const CommandRun r = LynrirApart(std::string(g.switches) + " --color=never " + file);
        EXPECT_EQ(r.status, g.status) << g.name;
        EXPECT_EQ(r.out, "") << g.name;
        EXPECT_EQ(r.err, Replaced(g.err, file)) << g.name;
    }
}

// A dump on standard output stays clean of the note.
TEST(UserMessages, DumpsStayClean)
{
    const std::string file = Source("dump.src", "#stdout hello\nx := 1\nRETURN\n");
    const CommandRun r = LynrirApart("--pp=full --color=never --dump-graph=json " + file);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("hello"), std::string::npos);
    // substr on empty output gives an empty string, so a missing dump fails the comparison here
    // instead of throwing.
    EXPECT_EQ(r.out.substr(0, 1), "[");
    EXPECT_NE(r.err.find(file + ":1: note: hello\n"), std::string::npos);
}

}  // namespace
