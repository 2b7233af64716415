// The standard command header: each standard command, with its clauses
// in any order and its words abbreviated, becomes the calls of the
// run-time functions, and what it becomes compiles; variables named like
// commands stay assignments; without the header the commands are none.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "command_support.h"
#include "preprocess.h"
#include "standard_header.h"

namespace {

using testing_support::CommandRun;
using testing_support::LynrirApart;
using testing_support::Source;

// Checks the standard header at two levels: in process, by running the preprocessor on single
// statements and comparing its text, messages or list of unmatched statements, and through the
// command, by compiling whole files and reading status and output. Rows of this type drive the
// first level; Program then joins their statements into one source that ExpectCompilesClean hands
// to the command. The later tests cover statements that no rule matched, where HeaderLine finds
// the expected line numbers in the header text itself, so edits to the header do not invalidate
// them.
struct Translation {
    const char *statement;
    const char *calls;  // the -E text, blanks run together
};

// The statement through the full preprocessor with the standard header:
// its output lines without #line, blanks run together.
std::string Translated(const std::string &statement, std::string *messages = nullptr)
{
    pp::Options options;
    options.full = true;
    options.preludes = {pp::StandardHeaderPrelude()};
    const pp::Result r = pp::Preprocess("t.src", statement + "\n", options);
    // Messages are appended and never cleared, so a caller in a loop needs a fresh string for each
    // statement. With a null pointer they are dropped.
    if (messages)
        for (const lynerr::Diagnostic &m : r.diagnostics.All())
            *messages += std::to_string(m.line) + ":" + std::to_string(m.column) + " " + m.text + "\n";
    std::string out;
    size_t start = 0;
    while (start < r.text.size()) {
        size_t end = r.text.find('\n', start);
        // A last line without a line end runs to the end of the text; start then lies past the
        // size and the loop finishes.
        if (end == std::string::npos)
            end = r.text.size();
        const std::string line = r.text.substr(start, end - start);
        start = end + 1;
        // Drops every line that starts with #, not only #line, so this helper cannot show a
        // directive that reaches the output.
        if (line.rfind("#", 0) == 0)
            continue;
        // A blank is kept only after some other character, so "a   b" becomes "a b" and leading
        // blanks vanish. This also applies inside quoted strings, and nothing is put between two
        // output lines; expected texts have to be written accordingly.
        for (char c : line)
            if (c != ' ' || (!out.empty() && out.back() != ' '))
                out += c;
    }
    // An ending blank would otherwise survive, because the loop above cannot know that nothing
    // follows it.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// A program of the statements, with the variables they name declared.
std::string Program(const std::vector<std::string> &statements, const std::string &locals)
{
    // The locals go in as written, initial values included, as in "x := 1, n". GetList is declared
    // because the calls made from GET, READ and CLEAR name it.
    std::string text = "PROCEDURE Main()\n   LOCAL " + locals + "\n   MEMVAR GetList\n";
    for (const std::string &s : statements)
        text += "   " + s + "\n";
    return text + "   RETURN\n";
}

// The command compiles the file with no message at all.
void ExpectCompilesClean(const std::string &name, const std::string &text)
{
    const std::string file = Source(name, text);
    // No option switches the header off, so the file gets it by default. Standard output must be
    // empty as well as the error stream, and all three checks run even when the first fails.
    const CommandRun r = LynrirApart("--no-color " + file);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
}

// Each row is used twice: translated alone, then compiled together with all the others in one
// program, so a new row has to hold up in both. A clause that is left out leaves an empty
// argument, which keeps the later ones in place: GET x WHEN y > 0 VALID x > 0 has no PICTURE and
// gives _GET_(x, "x", , {|| x > 0 }, {|| y > 0 }). Some commands appear with their clauses
// swapped, and the calls must come out in the same order either way.
const Translation kCommands[] = {
    // Output on the console, and the gets.
    {"? x, y", "QOut(x, y)"},
    {"??  x", "QQOut(x)"},
    {"?", "QOut()"},
    {"@ 1, 2 SAY x", "DevPos(1, 2) ; DevOut(x)"},
    {"@ 1, 2 SAY x PICTURE \"99\" COLOR \"W/B\"", "DevPos(1, 2) ; DevOutPict(x, \"99\" , \"W/B\")"},
    {"@ 1, 2 SAY x COLOR \"W/B\" PICTURE \"99\"", "DevPos(1, 2) ; DevOutPict(x, \"99\" , \"W/B\")"},
    {"@ 1, 2 GET x PICTURE \"99\" VALID x > 0 WHEN y > 0", "SetPos(1, 2) ; AAdd(GetList, _GET_(x, \"x\", \"99\", {|| x > 0 }, {|| y > 0 })) ; ATail(GetList):display()"},
    {"@ 1, 2 GET x WHEN y > 0 VALID x > 0", "SetPos(1, 2) ; AAdd(GetList, _GET_(x, \"x\", , {|| x > 0 }, {|| y > 0 })) ; ATail(GetList):display()"},
    {"@ 1, 2 SAY \"Name\" GET cName PICTURE \"@!\"", "DevPos(1, 2) ; DevOut(\"Name\") ; SetPos(Row(), Col() + 1) ; AAdd(GetList, _GET_(cName, \"cName\", \"@!\", , )) ; ATail(GetList):display()"},
    {"@ 1, 2 SAY \"Name\" COLOR \"W/B\" GET cName VALID !Empty(cName)", "DevPos(1, 2) ; DevOut(\"Name\" , \"W/B\") ; SetPos(Row(), Col() + 1) ; AAdd(GetList, _GET_(cName, \"cName\", , {|| !Empty(cName) }, )) ; ATail(GetList):display()"},
    {"@ 1, 2", "Scroll(1, 2, 1) ; SetPos(1, 2)"},
    {"@ 1, 2 CLEAR", "Scroll(1, 2) ; SetPos(1, 2)"},
    {"@ 1, 2 CLEAR TO 5, 6", "Scroll(1, 2, 5, 6) ; SetPos(1, 2)"},
    {"@ 1, 2, 3, 4 BOX \".........\"", "DispBox(1, 2, 3, 4, \".........\")"},
    {"@ 1, 2 TO 3, 4", "DispBox(1, 2, 3, 4, 1)"},
    {"@ 1, 2 TO 3, 4 DOUBLE COLOR \"W/B\"", "DispBox(1, 2, 3, 4, 2 , \"W/B\")"},
    {"@ 1, 2 PROMPT \"One\" MESSAGE \"the first\"", "__AtPrompt(1, 2, \"One\", \"the first\")"},
    {"MENU TO n", "n := __MenuTo({|_1| iif(_1 == NIL, n, n := _1)}, \"n\")"},
    {"READ", "ReadModal(GetList) ; GetList := {}"},
    {"READ SAVE", "ReadModal(GetList)"},
    {"CLEAR", "Scroll() ; SetPos(0, 0) ; ReadKill(.T.) ; GetList := {}"},
    {"CLEAR GETS", "ReadKill(.T.) ; GetList := {}"},
    {"CLEAR SCREEN", "Scroll() ; SetPos(0, 0)"},
    {"CLS", "Scroll() ; SetPos(0, 0)"},
    {"ACCEPT \"Name? \" TO cName", "cName := __Accept(\"Name? \")"},
    {"INPUT \"N? \" TO n", "n := __Input(\"N? \")"},
    {"WAIT", "__Wait()"},
    {"WAIT \"Key\" TO x", "x := __Wait(\"Key\")"},
    {"KEYBOARD \"abc\"", "__Keyboard(\"abc\")"},
    {"SET KEY 28 TO Help", "SetKey(28, {|p, l, v| Help(p, l, v)})"},
    {"SET KEY 28 TO", "SetKey(28, NIL)"},
    // The settings.
    {"SET EXACT ON", "Set(1, \"ON\")"},
    {"SET EXACT (x > 1)", "Set(1, x > 1)"},
    {"SET DATE BRITISH", "Set(4, iif(__SetCentury(), \"dd/mm/yyyy\", \"dd/mm/yy\"))"},
    {"SET DATE FORMAT TO \"yyyy-mm-dd\"", "Set(4, \"yyyy-mm-dd\")"},
    {"SET CENTURY ON", "__SetCentury(\"ON\")"},
    {"SET EPOCH TO 1950", "Set(5, 1950)"},
    {"SET COLOR TO W/B, N/W", "SetColor(\"W/B, N/W\")"},
    {"SET COLOUR TO (cName)", "SetColor(cName)"},
    {"SET CURSOR OFF", "SetCursor(iif(Upper(\"OFF\") == \"ON\", 1, 0))"},
    {"SET DELETED OFF", "Set(11, \"OFF\")"},
    {"SET SOFTSEEK ON", "Set(9, \"ON\")"},
    {"SET DECIMALS TO 4", "Set(3, 4)"},
    {"SET PATH TO data, old", "Set(6, \"data, old\")"},
    {"SET DEFAULT TO data", "Set(7, \"data\")"},
    {"SET ALTERNATE TO log ADDITIVE", "Set(19, \"log\", .T.)"},
    {"SET DEVICE TO PRINTER", "Set(20, \"PRINTER\")"},
    {"SET PRINTER TO", "Set(24, \"\")"},
    {"SET MESSAGE TO 24 CENTER", "Set(36, 24) ; Set(37, .T.)"},
    {"SET INDEX TO cname, ccity", "dbClearIndex() ; dbSetIndex(\"cname\") ; dbSetIndex(\"ccity\")"},
    {"SET ORDER TO 2", "dbSetOrder(2)"},
    {"SET FILTER TO x > 1", "dbSetFilter({|| x > 1 }, \"x > 1\")"},
    {"SET FILTER TO", "dbClearFilter()"},
    {"SET RELATION TO code INTO orders", "iif(.F., NIL, dbClearRelation()) ; dbSetRelation(\"orders\", {|| code }, \"code\")"},
    // Work areas and their records; optional clauses in any order.
    {"USE customer ALIAS cust NEW SHARED INDEX cname, ccity", "dbUseArea(.T., , \"customer\", \"cust\", iif(.T. .OR. .F., !.F., NIL), .F.) ; dbSetIndex(\"cname\") ; dbSetIndex(\"ccity\")"},
    {"USE customer NEW READONLY VIA \"DBFNTX\" EXCLUSIVE", "dbUseArea(.T., \"DBFNTX\", \"customer\", , iif(.F. .OR. .T., !.T., NIL), .T.)"},
    {"USE (cName) INDEX cname EXCLUSIVE ALIAS cust", "dbUseArea(.F., , (cName), \"cust\", iif(.F. .OR. .T., !.T., NIL), .F.) ; dbSetIndex(\"cname\")"},
    {"USE", "dbCloseArea()"},
    {"SELECT cust", "dbSelectArea(\"cust\")"},
    {"SELECT (n)", "dbSelectArea(n)"},
    {"GO TOP", "dbGoTop()"},
    {"GOTO 5", "dbGoto(5)"},
    {"GO BOTTOM", "dbGoBottom()"},
    {"SKIP", "dbSkip(1)"},
    {"SKIP 3", "dbSkip(3)"},
    {"SKIP 3 ALIAS cust", "cust->( dbSkip(3) )"},
    {"SEEK \"abc\" SOFTSEEK", "dbSeek(\"abc\", iif(.T., .T., NIL), iif(.F., .T., NIL))"},
    {"FIND abc", "dbSeek(\"abc\")"},
    {"LOCATE FOR x > 1 WHILE y > 0", "__dbLocate({|| x > 1 }, {|| y > 0 }, , , .F.)"},
    {"LOCATE WHILE y > 0 FOR x > 1 REST", "__dbLocate({|| x > 1 }, {|| y > 0 }, , , .T.)"},
    {"CONTINUE", "__dbContinue()"},
    {"APPEND BLANK", "dbAppend()"},
    {"APPEND FROM other FOR x > 1", "__dbApp(\"other\", {}, {|| x > 1 }, , , , .F., )"},
    {"REPLACE name WITH \"x\", city WITH \"y\"", "_FIELD->name := \"x\" ; _FIELD->city := \"y\""},
    {"REPLACE name WITH \"x\" FOR y > 1", "dbEval({|| _FIELD->name := \"x\"}, {|| y > 1 }, , , , .F.)"},
    {"REPLACE ALL name WITH \"x\"", "dbEval({|| _FIELD->name := \"x\"}, , , , , .F.)"},
    {"REPL name WITH \"z\"", "_FIELD->name := \"z\""},
    {"DELETE", "dbDelete()"},
    {"DELETE FOR x > 1", "dbEval({|| dbDelete()}, {|| x > 1 }, , , , .F.)"},
    {"DELETE ALL", "dbEval({|| dbDelete()}, , , , , .F.)"},
    {"RECALL ALL", "dbEval({|| dbRecall()}, , , , , .F.)"},
    {"PACK", "__dbPack()"},
    {"ZAP", "__dbZap()"},
    {"INDEX ON name TO cname UNIQUE", "ordCondSet(, , , , , , , , , , .F.) ; dbCreateIndex(\"cname\", \"name\", {|| name }, iif(.T., .T., NIL))"},
    {"INDE ON name + city TO ccity FOR x > 1", "ordCondSet(\"x > 1\", {|| x > 1 }, , , , , , , , , .F.) ; dbCreateIndex(\"ccity\", \"name + city\", {|| name + city }, iif(.F., .T., NIL))"},
    {"INDEX ON name TO cname DESCENDING FOR x > 1 UNIQUE", "ordCondSet(\"x > 1\", {|| x > 1 }, , , , , , , , , .T.) ; dbCreateIndex(\"cname\", \"name\", {|| name }, iif(.T., .T., NIL))"},
    {"REINDEX", "dbReindex()"},
    {"COPY TO other FIELDS name, city FOR x > 1", "__dbCopy(\"other\", {\"name\", \"city\"}, {|| x > 1 }, , , , .F., )"},
    {"COPY STRUCTURE TO other", "__dbCopyStruct(\"other\", {})"},
    {"SORT TO other ON name", "__dbSort(\"other\", {\"name\"}, , , , , .F.)"},
    {"TOTAL ON name TO other", "__dbTotal(\"other\", {|| name }, {}, , , , , .F.)"},
    {"COUNT TO n FOR x > 1", "n := 0 ; dbEval({|| n := n + 1}, {|| x > 1 }, , , , .F.)"},
    {"SUM x, y TO v1, v2", "v1 := v2 := 0 ; dbEval({|| v1 := v1 + x , v2 := v2 + y}, , , , , .F.)"},
    {"AVERAGE x TO v1", "M->__Avg := v1 := 0 ; dbEval({|| M->__Avg := M->__Avg + 1, v1 := v1 + x}, , , , , .F.) ; v1 := v1 / M->__Avg"},
    {"CLOSE ALL", "dbCloseAll() ; dbSelectArea(1) ; Set(19, \"\")"},
    {"CLOSE DATABASES", "dbCloseAll()"},
    {"CLOSE INDEXES", "dbClearIndex()"},
    {"CLOSE cust", "cust->( dbCloseArea() )"},
    {"CLOSE", "dbCloseArea()"},
    {"COMMIT", "dbCommitAll()"},
    {"UNLOCK", "dbUnlock()"},
    {"UNLOCK ALL", "dbUnlockAll()"},
    {"DISPLAY name, city", "__dbList(.F., {{|| name }, {|| city }}, .F., , , , , .F., .F., )"},
    {"LIST name TO PRINTER", "__dbList(.F., {{|| name }}, .T., , , , , .F., .T.)"},
    {"LIST OFF FOR x > 1 name", "__dbList(.T., {{|| name }}, .T., {|| x > 1 }, , , , .F., .F., )"},
    // Memory variables and files.
    {"STORE 0 TO v1, v2", "v1 := v2 := 0"},
    {"RELEASE v1", "__MXRelease(\"v1\")"},
    {"RELEASE ALL LIKE c*", "__MRelease(\"c*\", .T.)"},
    {"SAVE TO mem ALL LIKE c*", "__MSave(\"mem\", \"c*\", .T.)"},
    {"SAVE ALL EXCEPT c* TO mem", "__MSave(\"mem\", \"c*\", .F.)"},
    {"RESTORE FROM mem ADDITIVE", "__MRestore(\"mem\", .T.)"},
    {"ERASE old.txt", "FErase(\"old.txt\")"},
    {"DELETE FILE old.txt", "FErase(\"old.txt\")"},
    {"RENAME a.txt TO b.txt", "FRename(\"a.txt\", \"b.txt\")"},
    {"COPY FILE a.txt TO b.txt", "__CopyFile(\"a.txt\", \"b.txt\")"},
    {"RUN dir /w", "__Run(\"dir /w\")"},
    {"! dir", "__Run(\"dir\")"},
    {"EJECT", "__Eject()"},
    {"QUIT", "__Quit()"},
    {"CANCEL", "__Quit()"},
    // Abbreviated words.
    {"APPE BLAN", "dbAppend()"},
    {"SET DELE ON", "Set(11, \"ON\")"},
    {"GO 10", "dbGoto(10)"},
};

TEST(StandardHeader, CommandsBecomeTheirCalls)
{
    // The expected text is what the preprocessor writes, with constant conditions left unreduced.
    // For USE with SHARED the argument iif(.T. .OR. .F., !.F., NIL) amounts to .T.; with
    // EXCLUSIVE, iif(.F. .OR. .T., !.T., NIL) amounts to .F.; with neither word it would come to
    // NIL.
    for (const Translation &t : kCommands) {
        std::string messages;
        EXPECT_EQ(Translated(t.statement, &messages), t.calls) << t.statement;
        // Checked apart from the text, since a statement could come out as expected and still draw
        // a message.
        EXPECT_EQ(messages, "") << t.statement;
    }
}

TEST(StandardHeader, WhatTheCommandsBecomeCompiles)
{
    // A correct translation may still be something the parser refuses, which comparing text cannot
    // show. Here all the calls stand in one procedure and must pass without even a warning.
    std::vector<std::string> statements;
    for (const Translation &t : kCommands)
        statements.push_back(t.statement);
    // Only the names that serve as variables are declared. Others, such as name, city and code,
    // stay undeclared inside code blocks and must draw no message either.
    ExpectCompilesClean("commands.src", Program(statements, "x := 1, y := 2, n := 0, v1, v2, cName := \"a\""));
}

// The words of loops and sequences that the grammar leaves to the header.
TEST(StandardHeader, FlowWords)
{
    // Whatever follows NEXT is discarded, be it a variable or a whole TO and STEP clause. Break(x)
    // gets doubled brackets because the command takes "(x)", brackets and all, as its expression.
    const Translation flow[] = {
        {"DO WHILE x < 10", "WHILE x < 10"},
        {"NEXT n", "NEXT"},
        {"NEXT n TO 10 STEP 2", "NEXT"},
        {"END CASE", "ENDCASE"},
        {"END SEQUENCE", "END"},
        {"ENDSEQUENCE", "END"},
        // In brackets, so that what BREAK makes is no BREAK again.
        {"BREAK", "( Break() )"},
        {"BREAK x", "( Break(x) )"},
        {"Break(x)", "( Break((x)) )"},
    };
    // Only the preprocessor runs here, so a lone END CASE or NEXT needs no opening statement.
    for (const Translation &t : flow) {
        std::string messages;
        EXPECT_EQ(Translated(t.statement, &messages), t.calls) << t.statement;
        EXPECT_EQ(messages, "") << t.statement;
    }
    // The rows above do not form a valid program when put one after another, so the compile check
    // uses a balanced one of its own, with each block opened and closed.
    ExpectCompilesClean("flow.src", Program({"DO WHILE x < 10", "   x++", "ENDDO", "FOR n := 1 TO 3", "NEXT n",
                                             "DO CASE", "CASE x == 1", "   x := 2", "END CASE",
                                             "BEGIN SEQUENCE", "   BREAK", "   BREAK x", "   Break(x)",
                                             "END SEQUENCE", "BEGIN SEQUENCE", "ENDSEQUENCE"},
                                            "x := 1, n"));
}

// A variable may bear the name of a command: what assigns it stays an
// assignment, and compiles.
TEST(StandardHeader, VariablesNamedLikeCommands)
{
    // Two outcomes are expected. Statements on find and run come out in brackets, so they no
    // longer begin with the command's word, and "find = 2" is given := on the way; the other names
    // pass through untouched. Operators such as ++, += and an index in square brackets are covered
    // besides plain assignment.
    const Translation kAssignments[] = {
        {"find := 1", "( find := 1 )"},
        {"find = 2", "( find := 2 )"},
        {"find += 1", "( find += 1 )"},
        {"find++", "( find++ )"},
        {"run := x", "( run := x )"},
        {"run--", "( run-- )"},
        {"count := 0", "count := 0"},
        {"count++", "count++"},
        {"list := {}", "list := {}"},
        {"list[1] := 2", "list[1] := 2"},
        {"total := 0", "total := 0"},
        {"total += 1", "total += 1"},
        {"select := 1", "select := 1"},
        {"delete := .T.", "delete := .T."},
        {"sum := 0", "sum := 0"},
        {"sum -= 1", "sum -= 1"},
        {"use := 1", "use := 1"},
        {"skip := 1", "skip := 1"},
        {"go := 1", "go := 1"},
        {"seek := 1", "seek := 1"},
        {"store := 1", "store := 1"},
        {"close := 1", "close := 1"},
        {"index := 1", "index := 1"},
        {"replace := 1", "replace := 1"},
        {"clear := 1", "clear := 1"},
        {"wait := 1", "wait := 1"},
        {"set := 1", "set := 1"},
    };
    std::vector<std::string> statements;
    for (const Translation &t : kAssignments) {
        std::string messages;
        EXPECT_EQ(Translated(t.statement, &messages), t.calls) << t.statement;
        EXPECT_EQ(messages, "") << t.statement;
        // Gathers the original statements, not their translations, so the command has to translate
        // them again by itself.
        statements.push_back(t.statement);
    }
    // The LOCAL line lists the same words, so they must also pass there as plain names.
    ExpectCompilesClean("variables.src",
                        Program(statements, "x := 1, find, run, count, list := {0}, total, select, delete, sum, "
                                            "use, skip, go, seek, store, close, index, replace, clear, wait, set"));
}

// Without the header nothing translates the commands, ? and ?? among them:
// each is a syntax error, with a note that it is a command.
TEST(StandardHeader, WithoutItTheCommandsAreNone)
{
    const std::string file = Source("nostd.src", "PROCEDURE Main()\n   USE customer NEW\n   RETURN\n");
    const CommandRun r = LynrirApart("--no-std --no-color " + file);
    EXPECT_EQ(r.status, 1);
    // Compares the whole error output, which fixes the order too. The error points at customer in
    // column 8, the first word the parser cannot fit in, while the note goes back to USE in column
    // 4.
    EXPECT_EQ(r.err, file + ":2:8: error: syntax error: unexpected name 'customer' [E0200]\n"
                            "    2 |    USE customer NEW\n"
                            "      |        ^\n" +
                         file + ":2:4: note: 'USE' is a command of the full preprocessor\n"
                                "    2 |    USE customer NEW\n"
                                "      |    ^\n"
                                "1 error generated.\n");

    // The same file fails without the header and succeeds with it, so the header alone makes the ?
    // line acceptable.
    const std::string print = Source("print.src", "PROCEDURE Main()\n   ? 1\n   RETURN\n");
    EXPECT_EQ(LynrirApart("--no-std --no-color " + print).status, 1);
    EXPECT_EQ(LynrirApart("--no-color " + print).status, 0);
}

// The lines between TEXT and ENDTEXT go out as calls, each at its own line,
// in quotes it does not hold; TEXT and ENDTEXT go out as empty lines.
TEST(StandardHeader, TextBlocks)
{
    struct TextCase {
        const char *name;
        const char *source;
        const char *output;
        const char *messages;
    };
    // The quote is chosen line by line. The first line of the first block holds double quotes and
    // goes out in single ones; the second holds ' and [ and goes out in double ones; the empty
    // line becomes QOut(""). A line holding all three kinds is cut at each double quote, and that
    // character is added as '"'. The end word is found in small letters and indented. An unclosed
    // block still puts out its lines besides the message, and after a malformed #textblock the
    // word SHOW stays ordinary text.
    const TextCase cases[] = {
        {"quotes each line does not hold", "TEXT\nHello, \"world\"\n  it's [here]\n\n   endtext\n? 1\n",
         "\nQOut('Hello, \"world\"')\nQOut(\"  it's [here]\")\nQOut(\"\")\n\nQOut(1)\n", ""},
        {"a line with every quote: pieces", "text\nsay \"a\" 'b' [c]\nENDTEXT\n",
         "\nQOut(\"say \" + '\"' + \"a\" + '\"' + \" 'b' [c]\")\n\n", ""},
        {"its lines are not preprocessed", "TEXT\n? x // not a comment\nUSE a\nENDTEXT\n",
         "\nQOut(\"? x // not a comment\")\nQOut(\"USE a\")\n\n", ""},
        {"a block of the file's own", "#textblock SHOW ENDSHOW => OutStd(<text> + Chr(10))\nSHOW\nhi\nENDSHOW\n",
         "\n\nOutStd(\"hi\" + Chr(10))\n\n", ""},
        {"not closed: every line after it is text", "TEXT\nhi\n", "\nQOut(\"hi\")\n",
         "1:1 text block not closed: TEXT ... ENDTEXT\n"},
        {"a directive without <text>", "#textblock SHOW ENDSHOW => OutStd()\nSHOW\n", "\nSHOW\n",
         "1:1 malformed directive: #textblock takes a start word, an end word, '=>' and a result that holds <text>\n"},
    };
    for (const TextCase &c : cases) {
        pp::Options options;
        options.full = true;
        options.preludes = {pp::StandardHeaderPrelude()};
        const pp::Result r = pp::Preprocess("t.src", c.source, options);
        std::string text, messages;
        // Translated is no help here: it runs blanks together and joins lines, while these cases
        // depend on the indentation of the text and on empty lines standing in for TEXT and
        // ENDTEXT.
        for (size_t start = 0, end; start < r.text.size(); start = end + 1) {
            // When no line end is left, find gives npos, the largest size_t, and min turns it into
            // the size of the text.
            end = std::min(r.text.find('\n', start), r.text.size());
            const std::string line = r.text.substr(start, end - start);
            // Only #line is left out; any other directive that got through would show up in the
            // comparison.
            if (line.rfind("#line", 0) != 0)
                text += line + "\n";
        }
        for (const lynerr::Diagnostic &m : r.diagnostics.All())
            messages += std::to_string(m.line) + ":" + std::to_string(m.column) + " " + m.text + "\n";
        EXPECT_EQ(text, c.output) << c.name;
        EXPECT_EQ(messages, c.messages) << c.name;
    }
    // Program indents each statement by three blanks, so this also shows that TEXT and ENDTEXT are
    // recognised when indented.
    ExpectCompilesClean("text.src", Program({"TEXT", "Dear \"customer\",", "  it's [done].", "ENDTEXT"}, "x"));
}

// The line of std.ch that begins with text.
int HeaderLine(const std::string &text)
{
    const std::string_view header = pp::StandardHeader();
    // The line end in front ties the match to the start of a line. If several lines begin with the
    // text, the first one wins.
    const size_t at = header.find("\n" + text);
    // The count includes the line end that was matched, and one more gives the line after it: in
    // "a\nb" the search for b matches at position 1, one line end is counted, and the result is 2.
    // Not found gives 0, which is no line number, so callers can test for it.
    return at == std::string_view::npos ? 0 : static_cast<int>(std::count(header.begin(), header.begin() + at + 1, '\n')) + 1;
}

// A statement that begins with a command of the header but matches none of
// its forms is the parser's syntax error, with a note naming the command's
// form in the header.
TEST(StandardHeader, AStatementNoFormMatchesNamesTheCommand)
{
    const std::string file =
        Source("forms.src", "PROCEDURE Main()\n   USE customer NEW TWICE\n   RETURN\nPROCEDURE Reorder()\n   INDEX ON k\n   RETURN\n");
    const CommandRun r = LynrirApart("--no-color " + file);
    EXPECT_EQ(r.status, 1);
    const int use = HeaderLine("#command USE <(db)>");
    const int index = HeaderLine("#command INDEX ON");
    // A 0 means that the header no longer has a line with this beginning. Stopping here shows that
    // cause instead of a puzzling mismatch in the note below.
    ASSERT_GT(use, 0);
    ASSERT_GT(index, 0);
    // The form is quoted as the header writes it, with its markers, and a long one is cut short
    // with "...".
    EXPECT_NE(r.err.find(file + ":2:4: note: std.ch:" + std::to_string(use) +
                         " has the command USE <(db)> [VIA <rdd>] [ALIAS <a>] [<new: NEW>] [<ex: EXCLUSIVE>] "
                         "[<sh: SHARED>] ...\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(file + ":5:4: note: std.ch:" + std::to_string(index) +
                         " has the command INDEX ON <key> TO <(file)> [FOR <for>] [WHILE <while>] [<u: UNIQUE>] "
                         "[<d: DESCENDING>] ...\n"),
              std::string::npos)
        << r.err;
    // The parser has a note of its own for command words, seen with --no-std above; it must not
    // come in addition to this one.
    EXPECT_EQ(r.err.find("is a command of the full preprocessor"), std::string::npos) << r.err;
}

// The note on a statement that no rule of its command matched, as the
// command gives it: at the statement's word, naming the form with the
// longest pattern ({std:LINE} stands for std.ch and the line that begins
// with LINE), the error's one note. Where a command matched, where the
// word begins none, or where the error says something else, none.
TEST(StandardHeader, TheNoteOnAStatementNoRuleMatched)
{
    struct NoteCase {
        const char *name;
        const char *options;
        const char *source;
        const char *note;  // after "FILE:"; null: no note names a command
    };
    // Positions are those of the command's word, not of the place where the parser stopped. In "
    // USE customer NEW ; COMMIT junk" the first statement matches and COMMIT starts at column 23,
    // hence 2:23. A statement continued over two lines is still reported at its first. REPL is
    // taken for REPLACE but REP is not, and UNLOCK junk names UNLOCK ALL because that pattern is
    // longer than UNLOCK alone.
    const NoteCase cases[] = {
        {"a clause misspelt", "", "PROCEDURE Main()\n   USE customer NEW SHRED\n   RETURN\n",
         "2:4: note: {std:#command USE <(db)>} has the command USE <(db)> [VIA <rdd>] [ALIAS <a>] [<new: NEW>] "
         "[<ex: EXCLUSIVE>] [<sh: SHARED>] ..."},
        {"the command abbreviated, a clause too short", "", "PROCEDURE Main()\n   REPL a WIT 1\n   RETURN\n",
         "2:4: note: {std:#command REPLACE [<f1>} has the command REPLACE [<f1> WITH <x1> [, <fN> WITH <xN>]] "
         "[FOR <for>] [WHILE <while>] [NEXT <next>] ..."},
        {"three letters abbreviate no command", "", "PROCEDURE Main()\n   REP a WITH 1\n   RETURN\n", nullptr},
        {"a command the parser has no note for", "", "PROCEDURE Main()\n   COMMIT junk\n   RETURN\n",
         "2:4: note: {std:#command COMMIT} has the command COMMIT"},
        {"the longest of two forms", "", "PROCEDURE Main()\n   UNLOCK junk\n   RETURN\n",
         "2:4: note: {std:#command UNLOCK ALL} has the command UNLOCK ALL"},
        {"a word alone", "", "PROCEDURE Main()\n   INDEX\n   RETURN\n",
         "2:4: note: {std:#command INDEX ON} has the command INDEX ON <key> TO <(file)> [FOR <for>] [WHILE <while>] "
         "[<u: UNIQUE>] [<d: DESCENDING>] ..."},
        {"a word alone before another statement", "", "PROCEDURE Main()\n   INDEX ; x := 1\n   RETURN\n",
         "2:4: note: {std:#command INDEX ON} has the command INDEX ON <key> TO <(file)> [FOR <for>] [WHILE <while>] "
         "[<u: UNIQUE>] [<d: DESCENDING>] ..."},
        {"the second statement of a line", "", "PROCEDURE Main()\n   USE customer NEW ; COMMIT junk\n   RETURN\n",
         "2:23: note: {std:#command COMMIT} has the command COMMIT"},
        {"a statement over two lines, the error on the second", "",
         "PROCEDURE Main()\n   COMMIT ;\n      junk\n   RETURN\n",
         "2:4: note: {std:#command COMMIT} has the command COMMIT"},
        {"a command matched: the error is in what it made", "", "PROCEDURE Main()\n   REPLACE a WITH (1\n   RETURN\n",
         nullptr},
        {"a command of the file's own", "",
         "#command SHOW <x> => QOut(<x>)\nPROCEDURE Main()\n   SHOW 1 2\n   RETURN\n",
         "3:4: note: {file}:1 has the command SHOW <x>"},
        {"an error of its own: NEXT without FOR", "", "PROCEDURE Main()\n   NEXT\n   RETURN\n", nullptr},
        {"light: the parser's own note", "--pp=light", "PROCEDURE Main()\n   USE customer NEW SHRED\n   RETURN\n",
         "2:4: note: 'USE' is a command of the full preprocessor"},
    };
    for (const NoteCase &c : cases) {
        const std::string file = Source("note.src", c.source);
        const CommandRun r = LynrirApart(std::string("--no-color ") + c.options + " " + file);
        EXPECT_EQ(r.status, 1) << c.name;
        // Bars only the note that names a command's form; the compile still fails, and other notes
        // are left unchecked.
        if (!c.note) {
            EXPECT_EQ(r.err.find("has the command"), std::string::npos) << c.name << "\n" << r.err;
            continue;
        }
        std::string note = c.note;
        // Cuts out what stands between "{std:", five characters long, and the closing brace, and
        // looks it up in the header. "{std:#command COMMIT}" thus turns into "std.ch:" and the
        // line number found. The beginning given in a row must therefore hold no closing brace
        // itself.
        if (const size_t at = note.find("{std:"); at != std::string::npos) {
            const size_t end = note.find('}', at);
            const int line = HeaderLine(note.substr(at + 5, end - at - 5));
            ASSERT_GT(line, 0) << c.name;
            note.replace(at, end + 1 - at, "std.ch:" + std::to_string(line));
        }
        // For a command defined in the source itself the note names that file, whose path is known
        // only once Source has written it.
        if (const size_t at = note.find("{file}"); at != std::string::npos)
            note.replace(at, 6, file);
        // The line end after the note makes the match cover its whole tail, so extra words at the
        // end would fail.
        EXPECT_NE(r.err.find(file + ":" + note + "\n"), std::string::npos) << c.name << "\n" << r.err;
        // First and last occurrence at the same position mean there is one note in the whole
        // output. With none at all both searches give npos and agree as well, but the check before
        // this one rules that out.
        EXPECT_EQ(r.err.find(" note: "), r.err.rfind(" note: ")) << c.name << ": one note\n" << r.err;
    }
}

// --diagnostics=json carries the note with the error.
TEST(StandardHeader, TheNoteOnAStatementNoRuleMatchedInJson)
{
    // COMMIT is the second statement of its line, so the expected column 13 shows that the note
    // keeps the place of the word and not that of the line's start.
    const std::string file = Source("json.src", "PROCEDURE Main()\n   x := 1 ; COMMIT junk\n   RETURN\n");
    const CommandRun r = LynrirApart("--diagnostics=json " + file);
    EXPECT_EQ(r.status, 1);
    // Only the first output line is parsed, as one object; further text after it would make the
    // parser throw.
    const nlohmann::json error = nlohmann::json::parse(r.err.substr(0, r.err.find('\n')));
    EXPECT_EQ(error["code"], "E0200");
    // Must hold before the first note is read, because indexing a constant array past its end is
    // undefined.
    ASSERT_EQ(error["notes"].size(), 1u) << r.err;
    EXPECT_EQ(error["notes"][0]["line"], 2);
    EXPECT_EQ(error["notes"][0]["column"], 13);
    // The note's text holds the header's place and the form, while its own line and column are
    // separate fields.
    EXPECT_EQ(error["notes"][0]["text"], "std.ch:" + std::to_string(HeaderLine("#command COMMIT")) +
                                             " has the command COMMIT");
}

// What the preprocessor keeps of the statements no rule matched: the
// place of the word, the line of the form it names; nothing for a matched
// statement, a word that begins no command, or a line in skipped text.
TEST(StandardHeader, TheStatementsLeftUnmatched)
{
    // An empty kept means that nothing may be recorded, and such rows leave form null.
    struct KeptCase {
        const char *source;
        const char *kept;  // "line:column" of each
        const char *form;  // the beginning of the header's line it names
    };
    // A tab counts as one column, so INDEX after it is at 1:2. In the fourth row COMMIT is the
    // second of three statements and starts at column 10, and its neighbours leave no entry. The
    // word count inside an expression is not at the start of a statement and so is not recorded,
    // nor is anything in the branch that #ifdef skips.
    const KeptCase cases[] = {
        {"USE customer NEW SHRED\n", "1:1", "#command USE <(db)>"},
        {"USE customer NEW\n", "", nullptr},
        {"\tINDEX\n", "1:2", "#command INDEX ON"},
        {"x := 1 ; COMMIT junk ; y := 2\n", "1:10", "#command COMMIT"},
        {"#define K 1\nINDEX K\n", "2:1", "#command INDEX ON"},
        {"#ifdef NOT_DEFINED\nINDEX\nCOMMIT junk\n#endif\n", "", nullptr},
        {"x := count + 1\n", "", nullptr},
        // A variable named like a command is such a statement too; it
        // gives no error, so no note.
        {"total := 1\n", "1:1", "#command TOTAL"},
    };
    for (const KeptCase &c : cases) {
        pp::Options options;
        options.full = true;
        options.preludes = {pp::StandardHeaderPrelude()};
        const pp::Result r = pp::Preprocess("t.src", c.source, options);
        std::string kept;
        // Each entry pairs a position with the statement found there. The position begins with a
        // file number and not a name, so the number of t.src has to be looked up before the two
        // can be compared.
        for (const auto &[at, statement] : r.unmatchedCommands) {
            uint32_t file = 0;
            EXPECT_TRUE(r.columns.NumberOf("t.src", file) && std::get<0>(at) == file) << c.source;
            // Several entries would be joined by blanks, as in "1:1 2:1", so one too many fails
            // the comparison at the end of the row.
            kept += (kept.empty() ? "" : " ") + std::to_string(statement.line) + ":" + std::to_string(statement.column);
            // Rows without a form expect no entry; should one turn up, the comparison of kept
            // reports it.
            if (c.form) {
                // The entry leads to the rule itself, which knows the file and line it was defined
                // at. The prelude's rules go by the name std.ch, the same name the notes print.
                EXPECT_EQ(statement.command->file, "std.ch") << c.source;
                EXPECT_EQ(statement.command->line, HeaderLine(c.form)) << c.source;
            }
        }
        EXPECT_EQ(kept, c.kept) << c.source;
    }
}

}  // namespace
