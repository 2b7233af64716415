// The light preprocessor: each case a source text and the text the front end
// gets, with the messages found; positions map back to the original lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "command_support.h"
#include "preprocess.h"

namespace {

// Stands in for the disk, with texts under their full paths. Lookup is by exact path, so a test
// also fixes how the preprocessor joins a directory and a file name.
struct Files {
    std::map<std::string, std::string> texts;
    // The method has the same name as the type it returns, hence the qualified pp::Options inside.
    // The reader keeps a pointer to this object, which must live as long as the options are used.
    // The mode is left at its default.
    pp::Options Options(std::vector<std::string> dirs = {}, std::vector<pp::Define> defines = {}) const
    {
        pp::Options o;
        o.includeDirs = std::move(dirs);
        o.defines = std::move(defines);
        o.readFile = [this](const std::string &path, std::string &text, std::string &reason) {
            auto it = texts.find(path);
            if (it == texts.end()) {
                reason = "No such file or directory";
                return false;
            }
            text = it->second;
            return true;
        };
        return o;
    }
};

// "FILE:LINE:COLUMN CODE text" per message.
std::string Messages(const pp::Result &r)
{
    std::string out;
    for (const lynerr::Diagnostic &m : r.diagnostics.All()) {
        // Holds a letter, at most five digits and the terminator.
        char code[8];
        std::snprintf(code, sizeof code, "%c%04u", m.severity == lynerr::Severity::Error ? 'E' : 'W', m.code & 0xFFFFu);
        out += m.file + ":" + std::to_string(m.line) + ":" + std::to_string(m.column) + " " + code + " " + m.text + "\n";
    }
    return out;
}

struct Case {
    const char *name;
    const char *source;
    const char *output;
    const char *messages;
};

const Case kCases[] = {
    {"line comments", "x := 1 // set x\ny := 2 && and y\n", "x := 1 \ny := 2 \n", ""},
    {"comment markers inside strings stay", "x := \"a // b\" + 'c && d' + [/* e */]\n",
     "x := \"a // b\" + 'c && d' + [/* e */]\n", ""},
    {"a subscript is no bracket string", "x := a[1] // note\n", "x := a[1] \n", ""},
    {"a comment right after a token, an operator, a separator",
     "x := a//b\nx /=// c\nx := 10&&2\nx := 1 ; y := 2 // c\nz := f(1)  /* a */ // b\n",
     "x := a\nx /=\nx := 10\nx := 1 ; y := 2 \nz := f(1)          \n", ""},
    {"a bracket string after a keyword that begins an expression", "RETURN [a // b]\nIF x->if[1] // c\n",
     "RETURN [a // b]\nIF x->if[1] \n", ""},
    {"the joining semicolon is not there for the next line", "x := a ;\n[1 // c]\n", "x := a  [1 \n\n", ""},
    {"block comment over lines keeps the lines", "x := 1 /* one\ntwo\nthree */ + 2\n",
     "x := 1       \n   \n         + 2\n", ""},
    {"star and NOTE lines", "* a comment\n  NOTE another\nnotes := 1\n  ** more\n", "\n\nnotes := 1\n\n", ""},
    {"a star continuing a statement is no comment", "x := 2 ;\n * 3\n", "x := 2   * 3\n\n", ""},
    {"continuation joins and keeps the line count", "x := 1 + ;\n     2 + ;\n  3\ny := 4\n",
     "x := 1 +       2 +    3\n\n\ny := 4\n", ""},
    {"a semicolon inside a string does not join", "x := \"a;\"\ny := 1\n", "x := \"a;\"\ny := 1\n", ""},
    {"a semicolon before a comment joins", "x := 1 + ; // more\n2\n", "x := 1 +   2\n\n", ""},
    {"pragma lines pass byte for byte", "#pragma LIBRARY(\"a.lib\") // kept\n#line 7 \"x.src\"\n",
     "#pragma LIBRARY(\"a.lib\") // kept\n#line 7 \"x.src\"\n", ""},
    {"defines replace whole words outside strings", "#define MAX 10\n#define LIMIT MAX * 2\nx := LIMIT + MAXX + \"MAX\"\n",
     "\n\nx := 10 * 2 + MAXX + \"MAX\"\n", ""},
    {"defines replace names, not the letters of dotted words or numbers",
     "#define AND OR\n#define e5 x\nx := a .AND. AND .and. 1.e5 + 2e5 + e5\n",
     "\n\nx := a .AND. OR .and. 1.e5 + 2e5 + x\n", ""},
    {"undef", "#define A 1\n#undef A\nx := A\n", "\n\nx := A\n", ""},
    {"a define naming itself stops", "#define A A + 1\nx := A\n", "\nx := A + 1\n", ""},
    {"ifdef, else, endif", "#define DEBUG\n#ifdef DEBUG\nx := 1\n#else\nx := 2\n#endif\n#ifndef DEBUG\ny := 1\n#endif\n",
     "\n\nx := 1\n\n\n\n\n\n\n", ""},
    {"nested conditionals", "#ifdef A\n#ifdef B\nx := 1\n#else\nx := 2\n#endif\n#else\nx := 3\n#endif\n",
     "\n\n\n\n\n\n\nx := 3\n\n", ""},
    {"a directive name in any case", "#IfDef A\nx := 1\n#EndIf\n", "\n\n\n", ""},
    {"DO WHILE", "do while x < 3\n  DO WHILE .T.\n", "   while x < 3\n     WHILE .T.\n", ""},
    {"NEXT var", "NEXT i\nnext   nIndex  \nNEXT i j\n", "NEXT  \nnext           \nNEXT i j\n", ""},
    {"? and ??", "? \"a\", b\n  ?? x\n?\n", "QOut(\"a\", b)\n  QQOut(x)\nQOut()\n", ""},
    {"translations see through defines", "#define SAY ?\nSAY 1\n", "\nQOut(1)\n", ""},
    {"in a skipped part only the conditionals are followed",
     "#ifdef A\n#define B 1\n#include \"none.ch\"\n#command X => Y\n#pragma X\n#ifdef 1\n#endif\n#else\n#endif\n"
     "x := B\n",
     "\n\n\n\n\n\n\n\n\nx := B\n", "t.src:6:1 E0407 malformed directive: #ifdef needs one name\n"},
    {"a directive's name is the whole word after the #", "#define_x 1\n#/* c */define Y\n# 1\n", "\n\n\n",
     "t.src:1:1 E0406 #define_x needs the full preprocessor (--pp=full, the default)\n"
     "t.src:2:1 E0407 malformed directive: #       define Y\n"
     "t.src:3:1 E0407 malformed directive: # 1\n"},
    {"comments on directive lines", "#define A 1 // one\n#define B 2 /* two\n   */ y := A + B\n#include \"\" // c\n",
     "\n\n      y := 1 + 2\n\n", "t.src:4:1 E0407 malformed directive: #include needs \"FILE\" or <FILE>\n"},
    {"a second #else", "#ifdef A\n#else\n#else\n#endif\n#else\n", "\n\n\n\n\n",
     "t.src:3:1 E0407 malformed directive: a second #else for #ifdef A\n"
     "t.src:5:1 E0405 #else without #ifdef or #ifndef\n"},
    {"an unterminated conditional", "x := 1\n#ifdef A\ny := 2\n", "x := 1\n\n\n",
     "t.src:2:1 E0404 #ifdef A has no matching #endif\n"},
    {"an endif without ifdef", "#endif\n", "\n", "t.src:1:1 E0405 #endif without #ifdef or #ifndef\n"},
    {"a malformed conditional keeps the name it was written with", "#ifdef 1A\n#else\n#else\n", "\n\n\n",
     "t.src:1:1 E0407 malformed directive: #ifdef needs one name\n"
     "t.src:3:1 E0407 malformed directive: a second #else for #ifdef 1A\n"
     "t.src:1:1 E0404 #ifdef 1A has no matching #endif\n"},
    {"commands of the full preprocessor", "  #command FOO => BAR\n#xtranslate a => b\n#define F(x) x\n",
     "\n\n\n",
     "t.src:1:3 E0406 #command needs the full preprocessor (--pp=full, the default)\n"
     "t.src:2:1 E0406 #xtranslate needs the full preprocessor (--pp=full, the default)\n"
     "t.src:3:1 E0406 #define F(...) with parameters needs the full preprocessor "
     "(--pp=full, the default)\n"},
    {"an unterminated block comment", "x := 1\n/* open\n", "x := 1\n       \n",
     "t.src:2:1 E0408 comment opened with /* is not closed\n"},
    {"a redefinition", "#define A 1\n#define A 2\n", "\n\n", "t.src:2:1 W0416 A redefined with a different text\n"},
    {"lines that only look like comments or commands go out as they are",
     "x := a / b & c\nDO CASE\nNEXT\nDO proc WITH x\ny := a; z := 1\nNEXTX := 1\n  DONE := 2\nlast := 3",
     "x := a / b & c\nDO CASE\nNEXT\nDO proc WITH x\ny := a; z := 1\nNEXTX := 1\n  DONE := 2\nlast := 3\n", ""},
};

TEST(LightPreprocessor, Cases)
{
    // Holds no texts, so an #include that was followed by mistake in a skipped part would add a
    // "not found" message to the case.
    Files files;
    for (const Case &c : kCases) {
        pp::Result r = pp::Preprocess("t.src", c.source, files.Options());
        EXPECT_EQ(r.text, c.output) << c.name;
        EXPECT_EQ(Messages(r), c.messages) << c.name;
    }
}

TEST(LightPreprocessor, CommandLineDefines)
{
    Files files;
    pp::Result r = pp::Preprocess("t.src", "#ifdef WIN\nx := 1\n#endif\ny := LEVEL\n",
                                  files.Options({}, {{"WIN", "1"}, {"LEVEL", "3"}}));
    EXPECT_EQ(r.text, "\nx := 1\n\ny := 3\n");
}

TEST(LightPreprocessor, IncludesAreFramedByLineDirectives)
{
    Files files;
    // The quoted name in main.src is found beside that file, in src. The name in angle brackets is
    // looked up in the include directories alone, which is why "inc" is passed below.
    files.texts["src/defs.ch"] = "#define TOP 9\n#include <deep.ch>\nz := TOP\n";
    // The text has no line end. One has to be added, or the #line that follows would be glued to
    // "y := 2".
    files.texts["inc/deep.ch"] = "y := 2";
    files.texts["src/main.src"] = "x := 1\n#include \"defs.ch\"\nw := TOP\n";
    pp::Result r = pp::Preprocess("src/main.src", files.texts["src/main.src"], files.Options({"inc"}));
    EXPECT_EQ(r.text,
              "x := 1\n"
              "#line 0 \"src/defs.ch\"\n"
              "\n"
              "#line 0 \"inc/deep.ch\"\n"
              "y := 2\n"
              "#line 2 \"src/defs.ch\"\n"
              "z := 9\n"
              "#line 2 \"src/main.src\"\n"
              "w := 9\n");
    EXPECT_EQ(Messages(r), "");
}

TEST(LightPreprocessor, IncludeProblemsAreMessagesAtTheirLine)
{
    Files files;
    files.texts["a.ch"] = "#include \"b.ch\"\n";
    files.texts["b.ch"] = "x := 1\n#include \"a.ch\"\n";
    // The file being preprocessed counts as the first link of the chain, so the second visit to
    // a.ch is refused although it was included just once. The message stands at the #include that
    // closes the circle.
    pp::Result cycle = pp::Preprocess("a.ch", files.texts["a.ch"], files.Options());
    EXPECT_EQ(Messages(cycle), "b.ch:2:1 E0402 include cycle: a.ch includes b.ch includes a.ch\n");

    // The two forms report different places searched: the quoted one begins beside the including
    // file, the bracketed one does not. Column 3 in the first message is the # itself, after the
    // indentation.
    pp::Result missing = pp::Preprocess("m.src", "x := 1\n  #include \"none.ch\"\n#include <sys.ch>\n",
                                        files.Options({"inc", "lib"}));
    EXPECT_EQ(Messages(missing),
              "m.src:2:3 E0400 include file not found: 'none.ch' (looked beside m.src, in inc, in lib)\n"
              "m.src:3:1 E0400 include file not found: 'sys.ch' (looked in inc, in lib)\n");
    // A failed include leaves an empty line, so later text keeps its line numbers.
    EXPECT_EQ(missing.text, "x := 1\n\n\n");
    EXPECT_TRUE(missing.HasErrors());

    pp::Result malformed = pp::Preprocess("m.src", "#include defs.ch\n", files.Options());
    EXPECT_EQ(Messages(malformed), "m.src:1:1 E0407 malformed directive: #include needs \"FILE\" or <FILE>\n");
}

// Headers that each include the next twice would double the text at every
// level (2^40 copies of the last); the size limit counts all included text.
TEST(LightPreprocessor, IncludesThatMultiplyTheTextStopAtTheSizeLimit)
{
    Files files;
    for (int i = 0; i < 40; ++i) {
        const std::string next = "#include \"a" + std::to_string(i + 1) + ".ch\"\n";
        // Two copies per level give 2 lines in the first header, 4 at the next and so on. No
        // header includes itself, so the cycle check does not end this and the size limit has to.
        files.texts["a" + std::to_string(i) + ".ch"] = next + next;
    }
    files.texts["a40.ch"] = "x := 1\n";
    pp::Options options = files.Options();
    // A small limit keeps the test quick, and its value, 65536, appears in the message.
    options.maxFileSize = 64 * 1024;
    pp::Result r = pp::Preprocess("m.src", "#include \"a0.ch\"\nRETURN\n", options);
    const std::string messages = Messages(r);
    // A single message means that the whole run stops at the limit. Going on with the remaining
    // includes would report it again for each one.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1) << messages;
    // The text looked for ends in "with a", the start of the header names, because which header
    // goes over the limit is left open.
    EXPECT_NE(messages.find(" E0409 the included files would come to more than 65536 bytes (--max-file-size) with a"),
              std::string::npos)
        << messages;
    // The limit counts included text, while the output also holds #line directives and may be
    // larger. The factor of 4 leaves room for them and still rules out doubling without end.
    EXPECT_LT(r.text.size(), 4 * options.maxFileSize);
    // The full preprocessor has to stop at the limit as well.
    for (const bool full : {false, true}) {
        options.full = full;
        EXPECT_TRUE(pp::Preprocess("m.src", "#include \"a0.ch\"\n", options).HasErrors());
    }
}

TEST(LightPreprocessor, ASelfIncludeOnDiskEnds)
{
    std::string self = testing_support::TempPath("self.ch");
    FILE *f = std::fopen(self.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("x := 1\n#include \"self.ch\"\n", f);
    std::fclose(f);
    // The options have no reader, so the include is looked up on disk. The name found beside the
    // file has to be recognized as the file being read, although its source was passed in as a
    // string and not read from there.
    pp::Result r = pp::Preprocess(self, "x := 1\n#include \"self.ch\"\n", pp::Options{});
    EXPECT_EQ(Messages(r), self + ":2:1 E0402 include cycle: " + self + " includes " + self + "\n");
}

// Columns on joined and rewritten lines go back to where the text was.
TEST(LightPreprocessor, PositionsMapBackToTheOriginalLines)
{
    Files files;
    pp::Result r = pp::Preprocess("t.src", "#define N 100\nx := N + ;\n   y(\n? a, )\nz := 1\n", files.Options());
    EXPECT_EQ(r.text, "\nx := 100 +     y(\n\nQOut(a, ))\nz := 1\n");
    struct Probe {
        int line, column;
        int wantLine, wantColumn;
    } probes[] = {
        {2, 1, 2, 1},    // x
        {2, 6, 2, 6},    // the define's text points at its name
        {2, 8, 2, 6},
        {2, 10, 2, 8},   // +
        {2, 16, 3, 4},   // y on the joined line
        {2, 0, 2, 0},    // no column stays none
        {4, 1, 4, 1},    // QOut( points at the "?"
        {4, 6, 4, 3},    // a
        {5, 3, 5, 3},    // lines not rewritten are as they were
    };
    for (const Probe &p : probes) {
        pp::Position at = r.Locate("t.src", p.line, p.column);
        EXPECT_EQ(std::to_string(at.line) + ":" + std::to_string(at.column),
                  std::to_string(p.wantLine) + ":" + std::to_string(p.wantColumn))
            << p.line << ":" << p.column;
    }
}

// A line comment is found wherever it begins on a line of any length
// (lines are looked at eight characters at a time); a lone "/" or "&" is
// no comment.
TEST(LightPreprocessor, CommentsAtEveryPlaceOfALine)
{
    for (const char *marker : {"//", "&&"}) {
        // Up to 26 characters cover three whole groups of eight and a remainder. The inner loop
        // puts the marker at each place, also across two groups: with the marker at 7, its
        // characters are the last of one group and the first of the next.
        for (size_t n = 2; n <= 26; ++n) {
            for (size_t at = 0; at + 2 <= n; ++at) {
                std::string line(n, 'a');
                // Two characters replace two, so the line keeps its length n.
                line.replace(at, 2, marker);
                pp::Result r = pp::Preprocess("t.src", line + "\n", pp::Options{});
                EXPECT_EQ(r.text.find(marker), std::string::npos) << line;
                // What stands before the marker must be unchanged. For a marker at 0 both sides
                // are empty, and the check above does the work.
                EXPECT_EQ(r.text.substr(0, at), line.substr(0, at)) << line;
            }
        }
    }
    // These lines hold single characters of both markers, at the end of a line, inside a string
    // and close together. The last one starts with eight spaces, so its first group has nothing to
    // find.
    for (const char *plain : {"a/b", "x := a / b & c", "x := 1 /", "x := \"&\" + c /", "        x := a/b/c&d&e"})
        EXPECT_EQ(pp::Preprocess("t.src", std::string(plain) + "\n", pp::Options{}).text, std::string(plain) + "\n");
}

TEST(LightPreprocessor, EveryMessageCodeIsUniqueAndInItsOwnRange)
{
    std::map<uint32_t, int> seen;
    for (const pp::MessageInfo &m : pp::MessageTable()) {
        // A code not met before starts at 0 in the map, so the first sighting gives 1 and a
        // duplicate gives 2. Codes are compared by their low 16 bits, the part that messages
        // print, so two that differ only above those would count as the same.
        EXPECT_EQ(++seen[m.code & 0xFFFF], 1) << m.name;
        // 0x190 is 400, the lowest number in this range, which is printed as 0400.
        EXPECT_GE(m.code & 0xFFFF, 0x190u) << m.name;
    }
}

}  // namespace
