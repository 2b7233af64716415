// User commands and translations of the full preprocessor: what each match
// and result marker takes and makes, optional clauses, abbreviations,
// where commands and translations apply, in which order, and what is read
// again. Each case: the rules, then the statements, and the statements as
// the front end gets them (the directives' blank lines left out here; the
// lines are kept, as another test shows).
#include <gtest/gtest.h>

#include <string>

#include "preprocess.h"

namespace {

pp::Options Full()
{
    pp::Options o;
    o.full = true;
    return o;
}

// The output without its empty lines.
std::string Statements(const std::string &text)
{
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            out.append(text, start, end - start + 1);
        start = end + 1;
    }
    return out;
}

struct Case {
    const char *name;
    std::string source;
    const char *statements;
};

void Check(const Case *cases, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const Case &c = cases[i];
        pp::Result r = pp::Preprocess("t.src", c.source, Full());
        EXPECT_EQ(Statements(r.text), c.statements) << c.name;
        EXPECT_FALSE(r.HasErrors()) << c.name << ": " << r.diagnostics.All().front().text;
    }
}

#define CHECK_CASES(table) Check(table, std::size(table))

constexpr const char *kUse =
    "#command USE <(db)> [ALIAS <a>] [<new: NEW>] [<ex: EXCLUSIVE>] => "
    "dbUseArea(<.new.>, , <(db)>, <(a)>, !<.ex.>)\n";
constexpr const char *kReplace =
    "#command REPLACE <f1> WITH <v1> [, <fN> WITH <vN>] => _FIELD-><f1> := <v1> [; _FIELD-><fN> := <vN>]\n";
constexpr const char *kSay =
    "#command @ <row>, <col> SAY <xpr> [PICTURE <pic>] => DevPos(<row>, <col>) ; DevOutPict(<xpr>, <pic>)\n";
constexpr const char *kIsNil = "#xtranslate IsNil(<x>) => (<x> == NIL)\n";

TEST(UserRules, MatchMarkers)
{
    const std::string use = kUse, replace = kReplace, say = kSay, isNil = kIsNil;
    const std::string regular = "#command MOVE <a> TO <b> => <b> := <a>\n";
    const std::string list = "#command SHOW <l,...> => OutList(<l>)\n";
    const std::string exact = "#command SET EXACT <x: ON, OFF, &> => Set(1, <(x)>)\n";
    const std::string text = "#command TEXTLINE <*w*> => Out(#<w>)\n";
    const Case cases[] = {
        // <id>: an expression, through calls, subscripts and brackets, up
        // to where no operator follows an operand.
        {"regular", (regular + "MOVE x[1] + f(2, 3) * -y TO z\n"), "z := x[1] + f(2, 3) * -y\n"},
        {"regular, code block and array", (regular + "MOVE {|a| a + 1}:Eval({1, 2}[1]) TO z\n"),
         "z := {|a| a + 1}:Eval({1, 2}[1])\n"},
        // ... and before a literal of the pattern that can go on with an
        // expression: "=" here.
        {"regular stops at a literal", "#command CALC <x> = <y> => <x> := <y>\nCALC a = b = 1\n",
         "a := b = 1\n"},
        {"regular in parentheses", (isNil + "x := IsNil(a[1]) .AND. !IsNil(f(b, c))\n"),
         "x := (a[1] == NIL) .AND. !(f(b, c) == NIL)\n"},
        {"list", (list + "SHOW a, b + 1, f(x, y)\n"), "OutList(a, b + 1, f(x, y))\n"},
        {"list with empty elements", (list + "SHOW a,,b\n"), "OutList(a,,b)\n"},
        {"restricted", (exact + "set exact on\nSET EXACT Off\nSET EXACT maybe\n"),
         "Set(1, \"on\")\nSet(1, \"Off\")\nSET EXACT maybe\n"},
        {"restricted macro", (exact + "SET EXACT &cOn\nSET EXACT &(cOn)\n"),
         "Set(1, cOn)\nSet(1, (cOn))\n"},
        {"wild", (text + "TEXTLINE any (text), \"here\"\n"), "Out('any (text), \"here\"')\n"},
        {"wild, empty", (text + "TEXTLINE\n"), "Out(\"\")\n"},
        // <(id)>: a parenthesised expression, or what is written together.
        {"extended", (use + "USE customer\nUSE (cDir + cFile)\nUSE \"cust.dbf\"\nUSE data\\cust.dbf NEW\nUSE &cVar\n"),
         "dbUseArea(.F., , \"customer\", , !.F.)\n"
         "dbUseArea(.F., , (cDir + cFile), , !.F.)\n"
         "dbUseArea(.F., , \"cust.dbf\", , !.F.)\n"
         "dbUseArea(.T., , \"data\\cust.dbf\", , !.F.)\n"
         "dbUseArea(.F., , cVar, , !.F.)\n"},
        {"the typical rules", (use + replace + say + isNil +
                               "USE customer ALIAS cust NEW\n"
                               "REPLACE a WITH 1, b WITH IsNil(c)\n"
                               "  @ 1, 2 SAY \"hi\" PICTURE \"@!\"\n"
                               "@ row + 1, 0 SAY x\n"),
         "dbUseArea(.T., , \"customer\", \"cust\", !.F.)\n"
         "_FIELD->a := 1 ; _FIELD->b := (c == NIL)\n"
         "  DevPos(1, 2) ; DevOutPict(\"hi\", \"@!\")\n"
         "DevPos(row + 1, 0) ; DevOutPict(x, )\n"},
    };
    CHECK_CASES(cases);
}

TEST(UserRules, ResultMarkers)
{
    const std::string all =
        "#command SHOW <l,...> [TITLE <t>] => __Show(<l> | #<l> | <\"l\"> | <(l)> | <{l}> | <.l.> | #<t> | <\"t\"> | "
        "<(t)> | <{t}> | <.t.>)\n";
    const Case cases[] = {
        {"each marker", (all + "SHOW a, (b), \"c\" TITLE x + 1\n"),
         "__Show(a, (b), \"c\" | 'a, (b), \"c\"' | \"a\", \"(b)\", '\"c\"' | \"a\", (b), \"c\" | "
         "{|| a }, {|| (b) }, {|| \"c\" } | .T. | \"x + 1\" | \"x + 1\" | \"x + 1\" | {|| x + 1 } | .T.)\n"},
        // Absent: nothing, but "" for the dumb stringify and .F. for the
        // logify.
        {"each marker, absent", (all + "SHOW q\n"),
         "__Show(q | \"q\" | \"q\" | \"q\" | {|| q } | .T. | \"\" |  |  |  | .F.)\n"},
        {"an escaped marker character", "#command SAY <x> => __Say(\\<x>, \\[<x>\\])\nSAY 1\n", "__Say(<x>, [1])\n"},
        // A ";" of a result separates the statements it makes; a command
        // that makes none leaves none.
        {"statements", "#command CLS => Scroll() ; SetPos(0, 0)\n#command NOTHING =>\nx := 1; CLS; NOTHING; y := 2\n",
         "x := 1; Scroll() ; SetPos(0, 0); y := 2\n"},
        {"strings of a result are text", "#command SAY <x> => Out(\"<x>\", <x>)\nSAY 1\n", "Out(\"<x>\", 1)\n"},
    };
    CHECK_CASES(cases);
}

TEST(UserRules, OptionalClauses)
{
    const std::string index =
        "#command INDEX ON <key> TO <(file)> [FOR <for>] [<u: UNIQUE>] => "
        "ordCreate(<(file)>, <\"key\">, <{key}>, <.u.>) [; ordFor(<{for}>)]\n";
    const std::string replace = kReplace;
    const std::string list = "#command LIST [<f,...>] [<off: OFF>] => __dbList({<f>}, <.off.>)\n";
    const std::string seek = "#command SEEK <x> [<soft: SOFTSEEK>] [<last: LAST>] => dbSeek(<x>, <.soft.>, <.last.>)\n";
    const std::string nested = "#command PACK [TO <f> [WITH <w>]] => Pack(<f>[, <w>])\n";
    const Case cases[] = {
        {"in any order", (index + "INDEX ON Name + City TO cust UNIQUE FOR Age > 3\n"
                                  "INDEX ON Name + City TO cust FOR Age > 3 UNIQUE\n"
                                  "INDEX ON Name TO cust\n"),
         "ordCreate(\"cust\", \"Name + City\", {|| Name + City }, .T.) ; ordFor({|| Age > 3 })\n"
         "ordCreate(\"cust\", \"Name + City\", {|| Name + City }, .T.) ; ordFor({|| Age > 3 })\n"
         "ordCreate(\"cust\", \"Name\", {|| Name }, .F.)\n"},
        {"repeated", (replace + "REPLACE a WITH 1, b WITH 2, c WITH a + b\nREPLACE a WITH 1\n"),
         "_FIELD->a := 1 ; _FIELD->b := 2 ; _FIELD->c := a + b\n_FIELD->a := 1\n"},
        // A clause that would match nothing counts as not matched; the
        // word of another clause ends a list.
        {"may match nothing", (list + "LIST\nLIST a, b OFF\nLIST OFF\n"),
         "__dbList({}, .F.)\n__dbList({a, b}, .T.)\n__dbList({}, .T.)\n"},
        {"after a marker that ends the pattern", (seek + "SEEK \"a\" + b LAST SOFTSEEK\nSEEK k\n"),
         "dbSeek(\"a\" + b, .T., .T.)\ndbSeek(k, .F., .F.)\n"},
        {"nested", (nested + "PACK TO a WITH b\nPACK TO a\nPACK\nPACK WITH b\n"),
         "Pack(a, b)\nPack(a)\nPack()\nPACK WITH b\n"},
    };
    CHECK_CASES(cases);
}

// Words match in any case; in #command and #translate also abbreviated to
// four letters or more, in #xcommand and #xtranslate only in full.
TEST(UserRules, Abbreviations)
{
    const std::string replace = kReplace;
    const std::string say = kSay;
    const Case cases[] = {
        {"command", (replace + "REPL a WITH 1\nrepla b WITH 2\nREP c WITH 3\nREPLACES d WITH 4\n"),
         "_FIELD->a := 1\n_FIELD->b := 2\nREP c WITH 3\nREPLACES d WITH 4\n"},
        {"inner words", (say + "@ 1, 2 SAY x PICT \"9\"\n"), "DevPos(1, 2) ; DevOutPict(x, \"9\")\n"},
        {"xcommand", "#xcommand CLEAR SCREEN => Cls()\nclear screen\nCLEA SCREEN\nCLEAR SCRE\n",
         "Cls()\nCLEA SCREEN\nCLEAR SCRE\n"},
        {"translate", "#translate CURSORPOS() => Pos()\nx := CURS() + cursorpos()\n", "x := Pos() + Pos()\n"},
        {"xtranslate", "#xtranslate CURSORPOS() => Pos()\nx := CURS() + cursorpos()\n", "x := CURS() + Pos()\n"},
    };
    CHECK_CASES(cases);
}

// A command takes a whole statement: at a line's start or after a ";". A
// translation takes tokens anywhere, whole tokens only, never inside a
// string.
TEST(UserRules, WhereRulesApply)
{
    const std::string say = "#command SAY <x> => QOut(<x>)\n";
    const std::string isNil = kIsNil;
    const Case cases[] = {
        {"command at a statement's start", (say + "SAY 1\nx := 1; SAY 2\nx := SAY\n"),
         "QOut(1)\nx := 1; QOut(2)\nx := SAY\n"},
        {"command takes the whole statement", (say + "SAY 1 2\n"), "SAY 1 2\n"},
        {"translation anywhere", (isNil + "IF IsNil(a) .OR. isnil(b); x := IsNil(c); ENDIF\n"),
         "IF (a == NIL) .OR. (b == NIL); x := (c == NIL); ENDIF\n"},
        {"whole tokens only", (isNil + "x := IsNilX(a) + MyIsNil(b) + \"IsNil(c)\" + o:IsNil\n"),
         "x := IsNilX(a) + MyIsNil(b) + \"IsNil(c)\" + o:IsNil\n"},
        {"a translation beginning with an operator", "#translate ! <x> => .NOT. <x>\ny := !a != !b\n",
         "y := .NOT. a != .NOT. b\n"},
        {"a translation of a whole statement", "#translate QUIT => __Quit()\nQUIT\n", "__Quit()\n"},
    };
    CHECK_CASES(cases);
}

// The latest rule first; defines, then translations, then commands, and
// what a rule makes is read again until no rule applies.
TEST(UserRules, OrderAndRescan)
{
    const Case cases[] = {
        {"the latest rule first", "#command SAY <x> => First(<x>)\n#command SAY <x> => Second(<x>)\nSAY 1\n",
         "Second(1)\n"},
        {"a general rule defined later hides a narrower one",
         "#command SAY <x> PICTURE <p> => Pict(<x>, <p>)\n#command SAY <*x*> => Plain(#<x>)\nSAY 1 PICTURE \"9\"\n",
         "Plain('1 PICTURE \"9\"')\n"},
        {"defines before the rules, and in their results",
         "#define GREETING \"hi\"\n#define TWO 2\n#command SAY <x> => QOut(<x>, TWO)\nSAY GREETING\n",
         "QOut(\"hi\", 2)\n"},
        {"translations before commands", "#translate ONE => 1\n#command SAY <x> => QOut(<x>)\nSAY ONE\n",
         "QOut(1)\n"},
        {"a translation makes a command", "#translate PRINTIT => SAY\n#command SAY <x> => QOut(<x>)\nPRINTIT 5\n",
         "QOut(5)\n"},
        {"a command makes commands", "#command CLS => Scroll() ; SetPos(0, 0)\n#command CLEAR SCREEN => CLS ; CLS\n"
                                     "CLEAR SCREEN\n",
         "Scroll() ; SetPos(0, 0) ; Scroll() ; SetPos(0, 0)\n"},
        {"read again until no rule applies, to the left too",
         "#translate A B => AB()\n#translate Q => B\nx := A Q\n", "x := AB()\n"},
        {"nested translations", (std::string(kIsNil) + "x := IsNil(IsNil(IsNil(a)))\n"),
         "x := (((a == NIL) == NIL) == NIL)\n"},
    };
    CHECK_CASES(cases);
}

// #uncommand PATTERN (and its kin) removes the latest rule of that
// pattern, of its own form.
TEST(UserRules, Removal)
{
    const Case cases[] = {
        {"uncommand", "#command SAY <x> => First(<x>)\n#command SAY <x> => Second(<x>)\n#uncommand SAY <y>\nSAY 1\n"
                      "#uncommand SAY <x>\nSAY 2\n",
         "First(1)\nSAY 2\n"},
        {"untranslate", "#translate ONE => 1\n#untranslate ONE\nx := ONE\n", "x := ONE\n"},
        {"only the same form", "#xcommand CLS => Cls()\n#uncommand CLS\nCLS\n#xuncommand CLS\nCLS\n", "Cls()\nCLS\n"},
        {"a pattern no rule has", "#uncommand NOTHING <x>\n#xuntranslate NONE()\nx := 1\n", "x := 1\n"},
    };
    CHECK_CASES(cases);
}

// A directive line ending in ";" goes on on the next line; the lines it
// takes stay in the output as empty lines, as for a statement.
TEST(UserRules, DirectivesOverSeveralLines)
{
    pp::Result r = pp::Preprocess("t.src",
                                  "#xcommand SET FILTER TO <x> ;    // the condition\n"
                                  "      [WHILE <w>] ;\n"
                                  "   => dbSetFilter(<{x}>, <\"x\">) [; dbWhile(<{w}>)]\n"
                                  "SET FILTER TO a > 1 WHILE ;\n"
                                  "   b\n"
                                  "x := 1\n",
                                  Full());
    EXPECT_EQ(r.text, "\n\n\ndbSetFilter({|| a > 1 }, \"a > 1\") ; dbWhile({|| b })\n\nx := 1\n");
    EXPECT_FALSE(r.HasErrors());
}

// Rules of an include hold after its line; the light preprocessor reads
// none of it.
TEST(UserRules, RulesFromAnInclude)
{
    pp::Options o = Full();
    o.readFile = [](const std::string &path, std::string &text, std::string &reason) {
        if (path != "cmds.ch") {
            reason = "No such file or directory";
            return false;
        }
        text = "#command SAY <x> => QOut(<x>)\n";
        return true;
    };
    pp::Result r = pp::Preprocess("t.src", "SAY 1\n#include \"cmds.ch\"\nSAY 2\n", o);
    EXPECT_EQ(r.text, "SAY 1\n#line 0 \"cmds.ch\"\n\n#line 2 \"t.src\"\nQOut(2)\n");
    o.full = false;
    pp::Result light = pp::Preprocess("t.src", "#include \"cmds.ch\"\nSAY 2\n", o);
    ASSERT_EQ(light.diagnostics.All().size(), 1u);
    EXPECT_EQ(light.diagnostics.All()[0].code & 0xFFFF, 406u);
}

}  // namespace
