// User commands and translations: errors in their definitions, at their
// place; the bounds that stop rules which never end; the original places of
// rewritten text; the trace of the rules applied; the command compiling
// through them; many rules and a long statement.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command_support.h"
#include "preprocess.h"

namespace {

pp::Options Full()
{
    pp::Options o;
    o.full = true;
    return o;
}

// "LINE:COLUMN CODE text" per message.
std::string Messages(const pp::Result &r)
{
    std::string out;
    for (const lynerr::Diagnostic &m : r.diagnostics.All()) {
        char code[8];
        std::snprintf(code, sizeof code, "E%04u", m.code & 0xFFFFu);
        out += std::to_string(m.line) + ":" + std::to_string(m.column) + " " + code + " " + m.text + "\n";
    }
    return out;
}

struct Case {
    const char *name;
    std::string source;
    const char *messages;
};

// Each definition error names the place in the directive where the
// definition goes wrong; the rule is not defined, and what follows is read
// as before.
TEST(UserRuleDefinitions, ErrorsNameTheirPlace)
{
    const Case cases[] = {
        {"no arrow", "#command CLS Scroll()", "1:10 E0420 #command has no '=>' between its pattern and its result\n"},
        {"a pattern beginning with a marker", "#translate <x> IS NIL => (<x> == NIL)",
         "1:12 E0421 the pattern of #translate must begin with a word or a symbol written as it is\n"},
        {"no pattern", "  #xcommand",
         "1:12 E0421 the pattern of #xcommand must begin with a word or a symbol written as it is\n"},
        {"a match marker not closed", "#command SAY <msg => QOut(<msg>)",
         "1:14 E0422 match marker cannot be read: '<msg =>'\n"},
        {"a restricted marker with an empty word", "#command SET <x: ON, > => Set(<x>)",
         "1:14 E0422 match marker cannot be read: '<x: ON, >'\n"},
        {"a result marker in a pattern", "#command SAY <\"msg\"> => QOut(<msg>)",
         "1:14 E0422 match marker cannot be read: '<\"msg\">' (a result marker)\n"},
        {"a result marker not closed", "#command SAY <msg> => QOut(<\"msg>)",
         "1:28 E0423 result marker cannot be read: '<\"msg>'\n"},
        {"a result marker naming no match marker", "#command SAY <msg> => QOut(<text>)",
         "1:28 E0424 result marker '<text>' names no match marker of the pattern\n"},
        {"a marker twice", "#command COPY <f> TO <F> => Copy(<f>)",
         "1:22 E0425 match marker '<F>' is in the pattern twice\n"},
        {"a clause not closed", "#command SKIP [<n> => dbSkip(<n>)", "1:15 E0426 optional clause: '[' without ']'\n"},
        {"a clause not opened", "#command SKIP <n> => dbSkip(<n>) ]", "1:34 E0426 optional clause: ']' without '['\n"},
        {"an empty clause", "#command SKIP [ ] <n> => dbSkip(<n>)",
         "1:15 E0426 optional clause: '[ ]' holds nothing\n"},
        {"a result clause naming no marker", "#command SKIP <n> => dbSkip([n])",
         "1:29 E0426 optional clause: '[ ]' in a result names no match marker\n"},
        {"clauses nested too deep", "#command DEEP " + std::string(65, '[') + "x" + std::string(65, ']') + " => y",
         "1:79 E0426 optional clause: nested more than 64 deep\n"},
        {"on a line the directive goes on to", "#command TWO <a> ;\n    <b: ON, > => y",
         "2:5 E0422 match marker cannot be read: '<b: ON, >'\n"},
    };
    for (const Case &c : cases) {
        pp::Result r = pp::Preprocess("t.src", c.source + "\n#xtranslate IsNil(<x>) => (<x> == NIL)\nx := IsNil(1)\n",
                                      Full());
        EXPECT_EQ(Messages(r), c.messages) << c.name;
        EXPECT_NE(r.text.find("x := (1 == NIL)\n"), std::string::npos) << c.name;
    }
}

// A statement rewritten more than 256 times over, or grown past its
// bound, or whose matching would look at its tokens far too often, is an
// error at the statement (naming the rule); its line goes out empty, and
// the lines after it are read as before.
TEST(UserRuleLimits, RulesThatDoNotEndAreStopped)
{
    const Case cases[] = {
        {"a translation matching its own result", "#translate Total(<x>) => Total(<x>) + 0\nn := Total(a)\n",
         "2:6 E0427 statement rewritten more than 256 times, last by the rule at t.src:1: "
         "a rule matches what it makes\n"},
        {"commands making each other", "#command PING <x> => PONG <x>\n#command PONG <x> => PING <x>\n\n  PING 1\n",
         "4:3 E0427 statement rewritten more than 256 times, last by the rule at t.src:1: "
         "a rule matches what it makes\n"},
        {"a translation that makes its own input again", "#translate A => B\n#translate B => A\nx := A\n",
         "3:6 E0427 statement rewritten more than 256 times, last by the rule at t.src:1: "
         "a rule matches what it makes\n"},
        {"a result that doubles what it matched", "#translate Twice <x> => <x> <x>\nn := " + [] {
             std::string s;
             for (int i = 0; i < 40; ++i)
                 s += "Twice ";
             return s;
         }() + "y\n",
         "2:12 E0428 the rules make this statement too long: more than 1049560 bytes, last by the rule at t.src:1\n"},
        {"one result copying a long match many times", [] {
             std::string s = "#command MANY <*x*> =>";
             for (int i = 0; i < 1000; ++i)
                 s += " <x>";
             s += "\nMANY a";
             for (int i = 0; i < 1000; ++i)
                 s += " + a";
             return s + "\n";
         }(),
         "2:1 E0428 the rules make this statement too long: more than 1064600 bytes, last by the rule at t.src:1\n"},
    };
    for (const Case &c : cases) {
        pp::Result r = pp::Preprocess("t.src", c.source + "y := 1\n", Full());
        EXPECT_EQ(Messages(r), c.messages) << c.name;
        const size_t lastLine = r.text.rfind('\n', r.text.size() - 2);
        EXPECT_EQ(r.text.substr(lastLine == std::string::npos ? 0 : lastLine + 1), "y := 1\n") << c.name;
        EXPECT_EQ(r.text.find("Total"), std::string::npos) << c.name;
    }

    // A rule tried at every token of a long expression, whose marker
    // takes the rest of it and then fails.
    std::string longExpression = "#translate + <x> ) => <x>\nn := a";
    for (int i = 0; i < 3000; ++i)
        longExpression += " + a";
    pp::Result r = pp::Preprocess("t.src", longExpression + "\ny := 1\n", Full());
    ASSERT_EQ(r.diagnostics.All().size(), 1u);
    EXPECT_EQ(r.diagnostics.All()[0].code & 0xFFFF, 429u);
    EXPECT_NE(r.diagnostics.All()[0].text.find("trying the rule at t.src:1"), std::string::npos);
    EXPECT_EQ(r.text, "\n\ny := 1\n");
}

// A line the rules make that would be read otherwise when the text is read
// again (by the light preprocessor; the front end takes #line and #pragma)
// is an error where the rule matched (or where the text it copied lies),
// the line left out: a directive, a comment line, a comment, a ";" that
// joins the next line. Such text elsewhere, in strings, or the input's own
// stays.
TEST(UserRuleLimits, ResultsReadTheSameAgain)
{
    struct ReadAgainCase {
        const char *name;
        std::string source;
        const char *messages;
        const char *text;
    };
    const std::string message = " E0431 the rules make text that would be read as a directive, a comment or a joined line: ";
    const ReadAgainCase cases[] = {
        {"a command making '#'", "#command SHOW => # +\nSHOW\n", "'# +'", "\n\n"},
        {"a translation making #pragma", "#translate OPTS <x> => #pragma <x>\nOPTS option 8\n",
         "'#pragma option 8'", "\n\n"},
        {"a comment line", "#command STAR <x> => * <x>\nSTAR 1\n", "'* 1'", "\n\n"},
        {"a NOTE line", "#command REMARK <x> => note <x>\nREMARK 1\n", "'note 1'", "\n\n"},
        {"a '&' before a macro", "#command MAC <x> => Out(&<x>)\nMAC &m\n", "'&&m)'", "\n\n"},
        {"'#' inside a result", "#command NE <a> <b> => <a> # <b>\nNE x y\n", "", "\nx # y\n"},
        {"comments in strings", "#command S => Out(\"// && /*\", '* ;')\nS\n", "", "\nOut(\"// && /*\", '* ;')\n"},
        {"the input's own '#' after a comment", "#command NE <a> => <a>\n/* c */ #pragma x\n", "",
         "\n        #pragma x\n"},
    };
    for (const ReadAgainCase &c : cases) {
        pp::Result r = pp::Preprocess("t.src", c.source, Full());
        const std::string expected = *c.messages ? "2:1" + message + c.messages + "\n" : "";
        EXPECT_EQ(Messages(r), expected) << c.name;
        EXPECT_EQ(r.text, c.text) << c.name;
    }
}

// Text copied from the input keeps the place of its tokens; text the rule
// writes points at the start of what the rule matched.
TEST(UserRulePositions, RewrittenTextMapsBack)
{
    pp::Result r = pp::Preprocess("t.src",
                                  "#xtranslate IsNil(<x>) => (<x> == NIL)\n"
                                  "#command @ <row>, <col> SAY <xpr> => DevPos(<row>, <col>) ; DevOut(<xpr>)\n"
                                  "x := IsNil(alpha) + b\n"
                                  "   @ 1, 2 SAY ;\n"
                                  "      name\n",
                                  Full());
    ASSERT_EQ(r.text, "\n\nx := (alpha == NIL) + b\n   DevPos(1, 2) ; DevOut(name)\n\n");
    struct Probe {
        int line, column;
        int wantLine, wantColumn;
    } probes[] = {
        {3, 1, 3, 1},    // x: before the match
        {3, 6, 3, 6},    // "(" written by the rule: at IsNil
        {3, 7, 3, 12},   // alpha
        {3, 11, 3, 16},  // its last letter
        {3, 13, 3, 6},   // "==" written by the rule
        {3, 21, 3, 19},  // "+" after the match
        {3, 23, 3, 21},  // b
        {4, 4, 4, 4},    // DevPos: at "@"
        {4, 11, 4, 6},   // 1
        {4, 14, 4, 9},   // 2
        {4, 26, 5, 7},   // name, from the line the statement goes on to
    };
    for (const Probe &p : probes) {
        pp::Position at = r.Locate("t.src", p.line, p.column);
        EXPECT_EQ(std::to_string(at.line) + ":" + std::to_string(at.column),
                  std::to_string(p.wantLine) + ":" + std::to_string(p.wantColumn))
            << p.line << ":" << p.column;
    }
}

// Lines no rule begins in go out as they are, with their blanks and
// comments treated as ever.
TEST(UserRulePositions, LinesNoRuleChangesStayAsTheyAre)
{
    pp::Result r = pp::Preprocess("t.src",
                                  "#command SAY <x> => QOut(<x>)\n"
                                  "#define LIMIT 10\n"
                                  "x\t:=   1   // set\n"
                                  "y := \"SAY 1\"  +  z\n"
                                  "Sayings := LIMIT\n",
                                  Full());
    EXPECT_EQ(r.text, "\n\nx\t:=   1   \ny := \"SAY 1\"  +  z\nSayings := 10\n");
    EXPECT_FALSE(r.columns.Moved("t.src", 4));
}

// A command begins only where a statement does: at a line's first word or
// after a ";" within it; a word alone is a command when what follows the
// rule's first word may match nothing.
TEST(UserRulePositions, CommandsBeginWhereStatementsDo)
{
    const std::string rules = "#command SKIP <n> => dbSkip(<n>)\n"
                              "#command LIST [<x,...>] => ShowList(<x>)\n"
                              "#command RUN <*c*> => Execute(#<c>)\n"
                              "#command @ <r> => Pos(<r>)\n";
    struct Line {
        const char *source;
        const char *text;
    };
    const Line lines[] = {
        {"SKIP 2", "dbSkip(2)"},
        {"   skip 2", "   dbSkip(2)"},
        {"SKIP", "SKIP"},
        {"SKIP   ", "SKIP   "},
        {"LIST", "ShowList()"},
        {"LIST  ", "ShowList()"},
        {"RUN", "Execute(\"\")"},
        {"x := SKIP", "x := SKIP"},
        {"x := SKIP 2", "x := SKIP 2"},
        {"x := 1; SKIP 2", "x := 1; dbSkip(2)"},
        {"@ 1", "Pos(1)"},
        {"x := a @ 1", "x := a @ 1"},
        {"SKIPPER 2", "SKIPPER 2"},
    };
    for (const Line &l : lines) {
        pp::Result r = pp::Preprocess("t.src", rules + l.source + "\n", Full());
        EXPECT_EQ(r.text, "\n\n\n\n" + std::string(l.text) + "\n") << l.source;
    }
}

TEST(UserRuleTrace, EveryRuleAppliedIsTraced)
{
    std::vector<pp::RuleApplied> applied;
    pp::Options o = Full();
    o.trace = [&](const pp::RuleApplied &a) { applied.push_back(a); };
    o.readFile = [](const std::string &, std::string &text, std::string &) {
        text = "#xtranslate IsNil(<x>) => ;\n   (<x> == NIL)\n";
        return true;
    };
    pp::Result r = pp::Preprocess("t.src",
                                  "#include \"nil.ch\"\n"
                                  "#command SAY <x> => QOut(<x>)   // out\n"
                                  "x := 1; SAY IsNil(a)\n",
                                  o);
    EXPECT_NE(r.text.find("x := 1; QOut((a == NIL))\n"), std::string::npos) << r.text;
    ASSERT_EQ(applied.size(), 2u);
    const pp::RuleApplied &translation = applied[0], &command = applied[1];
    EXPECT_EQ(translation.file, "t.src");
    EXPECT_EQ(translation.line, 3);
    EXPECT_EQ(translation.column, 13);
    EXPECT_EQ(translation.ruleFile, "nil.ch");
    EXPECT_EQ(translation.ruleLine, 1);
    EXPECT_EQ(translation.rule, "#xtranslate IsNil(<x>) => ;");
    EXPECT_EQ(command.line, 3);
    EXPECT_EQ(command.column, 9);
    EXPECT_EQ(command.ruleFile, "t.src");
    EXPECT_EQ(command.ruleLine, 2);
    EXPECT_EQ(command.rule, "#command SAY <x> => QOut(<x>)   // out");
}

// The front end's messages on a translated statement name the original
// column; a user command compiles as its result.
TEST(UserRuleCommand, MessagesNameTheOriginalColumns)
{
    const std::string file = testing_support::Source("rules.src",
                                                     "#xtranslate IsNil(<x>) => (<x> == NIL)\n"
                                                     "#command SAY <x> => QOut(<x>)\n"
                                                     "FUNCTION Main()\n"
                                                     "   LOCAL a\n"
                                                     "   SAY IsNil(a)\n"
                                                     "   x := IsNil(a) + IsNil(a) * )\n"
                                                     "RETURN NIL\n");
    testing_support::CommandRun run = testing_support::Lynrir("--pp=full " + file);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("rules.src:6:31: error: syntax error: unexpected ')' [E0200]"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("rules.src:5:"), std::string::npos) << run.out;
    testing_support::CommandRun light = testing_support::Lynrir("--pp=light " + file);
    EXPECT_NE(light.out.find("rules.src:1:1: error: #xtranslate needs the full preprocessor"), std::string::npos)
        << light.out;
}

// A note on a bracket left open names its place in the original lines,
// also where a ";" joined them and the preprocessor moved its column.
TEST(UserRuleCommand, TheOpenBracketNoteNamesTheOriginalPlace)
{
    const std::string file =
        testing_support::Source("joined.src", "PROCEDURE Main()\n   x := 1 + ;\n        Foo(2,\n   RETURN\n");
    const testing_support::CommandRun run = testing_support::Lynrir("--no-color " + file);
    EXPECT_NE(run.out.find(file + ":3:12: note: the '(' opened here is not closed\n"), std::string::npos) << run.out;
}

// Ten thousand rules and a statement of a hundred thousand tokens: each
// token is looked up once, among the rules of its first token only.
TEST(UserRuleScale, ManyRulesAndALongStatement)
{
    std::string source;
    for (int i = 0; i < 5000; ++i) {
        source += "#xtranslate Fn" + std::to_string(i) + "(<x>) => Gn" + std::to_string(i) + "(<x>)\n";
        source += "#xcommand CMD" + std::to_string(i) + " <x> [TO <y>] => Do" + std::to_string(i) + "(<x>, <y>)\n";
    }
    std::string statement = "x := Fn0(a)", expected = "x := Gn0(a)";
    for (int i = 1; i < 25000; ++i) {
        const std::string n = std::to_string(i % 5000);
        statement += " + Fn" + n + "(a)";
        expected += " + Gn" + n + "(a)";
    }
    std::string commands, done;
    for (int i = 0; i < 2000; ++i) {
        const std::string n = std::to_string(i);
        commands += (i ? "; CMD" : "CMD") + n + " " + n + " TO x";
        done += (i ? "; Do" : "Do") + n + "(" + n + ", x)";
    }
    pp::Result r = pp::Preprocess("t.src", source + statement + "\n" + commands + "\n", Full());
    EXPECT_FALSE(r.HasErrors());
    const std::string want = std::string(10000, '\n') + expected + "\n" + done + "\n";
    EXPECT_TRUE(r.text == want) << "differs from character "
                                << std::mismatch(want.begin(), want.end(), r.text.begin(), r.text.end()).first -
                                       want.begin();
}

}  // namespace
