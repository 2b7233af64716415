// One mistake, one message: programs with a single mistake each show, as
// the command shows them, exactly the message about that mistake (and its
// notes); what only follows from it (warnings about routines the error cut
// short, keywords whose block the recovery dropped, text generated for a
// class the error took away) is follow-on, left out, and counted in the
// closing line. --all-messages shows it, marked, and the exit status is 1
// either way.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "command_support.h"

namespace {

using testing_support::CommandRun;
using testing_support::LynrirApart;
using testing_support::ReadFile;
using testing_support::Source;
using testing_support::TempPath;

// What standard error shows, in short: each message as "LINE[:COL]
// error|warning CODE" (with " follow-on" when marked), each note as
// "LINE note", and the closing line. The texts are the syntax-error
// reporter's business; these tests are about which messages show.
struct Shown {
    std::vector<std::string> messages;
    std::vector<std::string> notes;
    std::string closing;
};

Shown Summarised(const std::string &err)
{
    static const std::regex kMessage(R"(^[^ ].*?:(\d+(:\d+)?): (error|warning): .* \[([EW]\d{4})\]( \(follow-on\))?$)");
    static const std::regex kNote(R"(^[^ ].*?:(\d+(:\d+)?): note: .*$)");
    Shown s;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, kMessage))
            s.messages.push_back(m.str(1) + " " + m.str(3) + " " + m.str(4) + (m[5].matched ? " follow-on" : ""));
        else if (std::regex_match(line, m, kNote))
            s.notes.push_back(m.str(1) + " note");
        else if (line.find(" generated") != std::string::npos)
            s.closing = line;
    }
    return s;
}

struct OneMistake {
    const char *name;
    const char *source;  // nullptr: examples/errors/mistakes.src
    std::vector<std::string> messages;  // exactly these, in order
    std::vector<std::string> notes;     // among the notes
    const char *closing;
    const char *allClosing;  // with --all-messages
};

const char kPublishedGauge[] =
    "CLASS Gauge FROM ZuControl\n"
    "PUBLISHED:\n"
    "   PROPERTY Width AS Numeric DESCRIPTION \"How wide\"\n"
    "EXPORTED:\n";

const OneMistake kOneMistake[] = {
    // The class is lost to the recovery: nothing is generated for it (its
    // declaration lines and initComponent read outside any class gave a
    // dozen errors at columns of text nobody wrote).
    {"a modifier after the method name in a published class",
     "CLASS Gauge FROM ZuControl\n"
     "PUBLISHED:\n"
     "   PROPERTY Width AS Numeric DESCRIPTION \"How wide\"\n"
     "EXPORTED:\n"
     "   METHOD setWidth ASSIGN\n"
     "ENDCLASS\n"
     "\n"
     "PROCEDURE Main()\n"
     "   RETURN\n",
     {"5:20 error E0200"}, {}, "1 error generated.", "1 error generated."},
    // The class's method, defined without the class name, has no class
    // to go to: the one before it was lost.
    {"a method defined after a class the error lost",
     "CLASS Gauge FROM ZuControl\n"
     "   VAR Width\n"
     "   METHOD setWidth ASSIGN\n"
     "ENDCLASS\n"
     "\n"
     "METHOD setWidth(n)\n"
     "   ::Width := n\n"
     "   RETURN self\n",
     {"3:20 error E0200"}, {}, "1 error generated (1 follow-on message not shown; --all-messages shows it).",
     "2 errors generated."},
    // The method definition is read as a member, fails, and the rest of
    // the file is read outside any routine: its RETURN is no PROCEDURE's.
    {"a missing ENDCLASS",
     "CLASS Gauge FROM ZuControl\n"
     "PUBLISHED:\n"
     "   PROPERTY Width AS Numeric DESCRIPTION \"How wide\"\n"
     "EXPORTED:\n"
     "   METHOD setWidth\n"
     "\n"
     "METHOD Gauge:setWidth(n)\n"
     "   ::Width := n\n"
     "   RETURN self\n"
     "\n"
     "FUNCTION Main()\n"
     "   RETURN NIL\n",
     {"7:13 error E0200"}, {}, "1 error generated (1 follow-on message not shown; --all-messages shows it).",
     "1 error, 1 warning generated."},
    // Every routine after the open IF is read inside it: their headings
    // fail, and their RETURNs are taken as the first routine's.
    {"a missing ENDIF",
     "FUNCTION Main(x)\n"
     "   IF x > 0\n"
     "      x := 1\n"
     "   RETURN x\n"
     "\n"
     "FUNCTION Second()\n"
     "   RETURN 2\n"
     "\n"
     "PROCEDURE Third()\n"
     "   RETURN\n",
     {"11 error E0218"}, {"2 note"},
     "1 error generated (3 follow-on messages not shown; --all-messages shows them).",
     "3 errors, 1 warning generated."},
    {"a missing ENDDO",
     "FUNCTION Main(x)\n"
     "   DO WHILE x > 0\n"
     "      x--\n"
     "   RETURN x\n"
     "\n"
     "PROCEDURE Second()\n"
     "   RETURN\n",
     {"8 error E0218"}, {"2 note"},
     "1 error generated (2 follow-on messages not shown; --all-messages shows them).",
     "2 errors, 1 warning generated."},
    // The IF goes with the condition: its ENDIF has no block, and the
    // procedure, cut short there, does end with RETURN.
    {"an unterminated string",
     "PROCEDURE Main(x)\n"
     "   IF x == \"a\n"
     "      QOut(1)\n"
     "   ENDIF\n"
     "   RETURN\n",
     {"2:12 error E0205"}, {}, "1 error generated (2 follow-on messages not shown; --all-messages shows them).",
     "2 errors, 1 warning generated."},
    // The routine is complete when ENDIF cannot go on with it, though the
    // lines after ENDIF belong to it.
    {"a stray ENDIF",
     "PROCEDURE Main()\n"
     "   QOut(1)\n"
     "   ENDIF\n"
     "   QOut(2)\n"
     "   RETURN\n",
     {"3:4 error E0221"}, {}, "1 error generated (1 follow-on message not shown; --all-messages shows it).",
     "1 error, 1 warning generated."},
    // The loop never opened, so its ENDDO has none to close (and ends the
    // procedure the error cut short).
    {"a misspelt WHILE",
     "PROCEDURE Main()\n"
     "   LOCAL i := 0\n"
     "   WHLIE i < 3\n"
     "      i++\n"
     "   ENDDO\n"
     "   RETURN\n",
     {"3:10 error E0200"}, {"3:4 note"}, "1 error generated (2 follow-on messages not shown; --all-messages shows them).",
     "2 errors, 1 warning generated."},
    // Three mistakes, three messages; the procedure the second one cut
    // short does end with RETURN.
    {"examples/errors/mistakes.src", nullptr, {"6:17 error E0200", "8:4 error E0222", "15 error E0218"},
     {"13 note"}, "3 errors generated (1 follow-on message not shown; --all-messages shows it).",
     "3 errors, 1 warning generated."},
    // Declaration lines go after ENDCLASS on the line that follows it: a
    // message about that line's own text counts its columns without them.
    {"an error on the line after a published class",
     "CLASS Gauge FROM ZuObject\n"
     "PUBLISHED:\n"
     "   PROPERTY Width AS Numeric\n"
     "ENDCLASS\n"
     "x := )\n",
     {"5:1 error E0200"}, {}, "1 error generated.", "1 error generated."},
    // The recovery leaves the IF open, so the heading's error is one the end
    // of the input would repeat; but an ENDIF in the next routine closes it,
    // and then the heading's error, follow-on as it is, is all there is.
    {"a file whose only error is follow-on shows it",
     "FUNCTION A(x)\n"
     "   IF x\n"
     "      x := 1\n"
     "   RETURN x\n"
     "\n"
     "FUNCTION B()\n"
     "   ENDIF\n"
     "   RETURN 2\n",
     {"6:1 error E0251 follow-on"}, {}, "1 error generated.", "1 error generated."},
};

std::string PathOf(const OneMistake &c)
{
    return c.source ? Source("one-mistake.src", c.source) : std::string(LYNRIR_EXAMPLES) + "/errors/mistakes.src";
}

TEST(FollowOn, OneMistakeShowsOneMessage)
{
    for (const OneMistake &c : kOneMistake) {
        SCOPED_TRACE(c.name);
        CommandRun r = LynrirApart("--color=never " + PathOf(c));
        Shown s = Summarised(r.err);
        EXPECT_EQ(s.messages, c.messages) << r.err;
        for (const std::string &note : c.notes)
            EXPECT_NE(std::find(s.notes.begin(), s.notes.end(), note), s.notes.end()) << note << "\n" << r.err;
        EXPECT_EQ(s.closing, c.closing) << r.err;
        EXPECT_EQ(r.status, 1);
    }
}

// --all-messages shows the messages left out, marked, among the others in
// the order of their reports; the count is of all of them.
TEST(FollowOn, AllMessagesShowsThemMarked)
{
    for (const OneMistake &c : kOneMistake) {
        SCOPED_TRACE(c.name);
        CommandRun r = LynrirApart("--color=never --all-messages " + PathOf(c));
        Shown all = Summarised(r.err);
        std::vector<std::string> unmarked;
        for (const std::string &m : all.messages)
            if (m.find(" follow-on") == std::string::npos)
                unmarked.push_back(m);
        std::vector<std::string> expected;
        for (const std::string &m : c.messages)
            if (m.find(" follow-on") == std::string::npos)
                expected.push_back(m);
        EXPECT_EQ(unmarked, expected) << r.err;
        std::smatch leftOut;
        const std::string closing = c.closing;
        const size_t hidden = std::regex_search(closing, leftOut, std::regex(R"(\((\d+) follow-on)"))
                                  ? std::stoul(leftOut.str(1))
                                  : 0;
        EXPECT_EQ(all.messages.size(), c.messages.size() + hidden) << r.err;
        EXPECT_EQ(all.closing, c.allClosing) << r.err;
        EXPECT_EQ(r.status, 1);
    }
}

// A class the recovery dropped leaves nothing to the next one: before, the
// next class took its published property and had its accessors generated.
TEST(FollowOn, AClassAfterALostOneHasOnlyItsOwnMembers)
{
    std::string file = Source("lost-class.src", std::string(kPublishedGauge) +
                                                    "   METHOD setWidth ASSIGN\n"
                                                    "ENDCLASS\n"
                                                    "\n"
                                                    "CLASS Plain FROM ZuObject\n"
                                                    "   VAR n\n"
                                                    "ENDCLASS\n");
    CommandRun r = LynrirApart("--color=never --all-messages --dump-graph " + file);
    EXPECT_EQ(Summarised(r.err).messages, std::vector<std::string>{"5:20 error E0200"}) << r.err;
    EXPECT_EQ(r.out.find("Auto-Generating"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("initComponent"), std::string::npos) << r.out;
}

// JSON lines and the SARIF log hold every message; the follow-on ones say
// so, the others do not mention it.
TEST(FollowOn, JsonAndSarifKeepThemMarked)
{
    std::string file = Source("marked.src", "x := 1\nENDDO\n");
    std::string log = TempPath("marked.sarif");
    CommandRun r = LynrirApart("--diagnostics=json --sarif " + log + " " + file);
    EXPECT_EQ(r.status, 1);
    std::istringstream lines(r.err);
    std::vector<nlohmann::json> messages;
    for (std::string line; std::getline(lines, line);)
        messages.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(messages.size(), 2u) << r.err;
    EXPECT_EQ(messages[0]["code"], "W0106");
    EXPECT_EQ(messages[0]["followOn"], true);
    EXPECT_EQ(messages[1]["code"], "E0222");
    EXPECT_FALSE(messages[1].contains("followOn"));

    const nlohmann::json results = nlohmann::json::parse(ReadFile(log))["runs"][0]["results"];
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]["properties"]["followOn"], true);
    EXPECT_FALSE(results[1].contains("properties"));
}

// Worker processes hand the mark on: -j shows what one process shows.
TEST(FollowOn, WorkersShowTheSame)
{
    std::string a = Source("j-a.src", "x := 1\nENDDO\n");
    std::string b = Source("j-b.src", "FUNCTION f(x)\n   IF x\n      x := 1\n   RETURN x\nFUNCTION g()\n   RETURN\n");
    CommandRun one = LynrirApart("--color=never " + a + " " + b);
    CommandRun two = LynrirApart("--color=never -j 2 " + a + " " + b);
    EXPECT_EQ(two.err, one.err);
    EXPECT_NE(one.err.find("(3 follow-on messages not shown; --all-messages shows them)."), std::string::npos)
        << one.err;
}

}  // namespace
