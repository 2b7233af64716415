// Files the full preprocessor reads before the preprocessed one
// (Options::preludes: the standard command header, --include FILE), each
// as though the file included it at its first line; and the standard
// header built into the library.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "preprocess.h"
#include "standard_header.h"

namespace {

// Files by path, read through Options::readFile; a path given as
// "!reason" fails with that reason.
struct Files {
    std::map<std::string, std::string> texts;
    // The reader captures this object by pointer, so the Files must outlive each use of the
    // options returned.
    pp::Options Full(std::vector<pp::Prelude> preludes) const
    {
        pp::Options o;
        o.full = true;
        o.preludes = std::move(preludes);
        o.readFile = [this](const std::string &path, std::string &text, std::string &reason) {
            auto it = texts.find(path);
            // The search is limited to position 0, so a "!" later in a text is ordinary content
            // and does not make the read fail.
            if (it == texts.end() || it->second.rfind("!", 0) == 0) {
                reason = it == texts.end() ? "No such file or directory" : it->second.substr(1);
                return false;
            }
            text = it->second;
            return true;
        };
        return o;
    }
};

// The empty path marks a prelude that carries its own text. Such a prelude is named in #line
// directives and messages but is not among the files read.
pp::Prelude BuiltIn(const std::string &text) { return {"std.ch", "", text}; }
// The path serves as the name too, and the text stays empty because it comes from readFile.
pp::Prelude FromFile(const std::string &path) { return {path, path, ""}; }

// "FILE:LINE:COLUMN CODE text" per message.
std::string Messages(const pp::Result &r)
{
    std::string out;
    for (const lynerr::Diagnostic &m : r.diagnostics.All()) {
        // Room for the letter, up to five digits of a 16-bit number and the terminator. The mask
        // keeps the low 16 bits of the code, the part that is printed.
        char code[8];
        std::snprintf(code, sizeof code, "%c%04u", m.severity == lynerr::Severity::Error ? 'E' : 'W',
                      m.code & 0xFFFFu);
        out += m.file + ":" + std::to_string(m.line) + ":" + std::to_string(m.column) + " " + code + " " + m.text + "\n";
    }
    return out;
}

std::string Joined(const std::vector<std::string> &names)
{
    std::string out;
    for (const std::string &n : names)
        out += (out.empty() ? "" : " ") + n;
    return out;
}

// One run of the full preprocessor over t.src. The expected output and messages may be null in a
// case that is compared with a second run and not with fixed text.
struct PreludeCase {
    const char *name;
    std::map<std::string, std::string> files;  // besides t.src
    std::vector<pp::Prelude> preludes;
    const char *source;  // t.src
    const char *output;
    const char *messages;
    const char *filesRead;
};

const PreludeCase kCases[] = {
    {"directives and comments put out nothing: the file's text is as without them",
     {},
     {BuiltIn("/* the header */\n#define GREETING \"hi\"\n// more\n\n")},
     "x := GREETING\ny := 2\n",
     "x := \"hi\"\ny := 2\n",
     "",
     "t.src"},
    {"lines that put out text are framed by #line, and the file's lines keep their numbers",
     {},
     {BuiltIn("#define N 1\nINIT := N\n")},
     "x := N\n",
     "#line 0 \"std.ch\"\n\nINIT := 1\n#line 0 \"t.src\"\nx := 1\n",
     "",
     "t.src"},
    {"in order, each seeing what those before it defined; a file is listed, the built-in text is not",
     {{"my.ch", "#ifdef A\n#define B A\n#endif\n"}},
     {BuiltIn("#define A 1\n"), FromFile("my.ch")},
     "x := B\n",
     "x := 1\n",
     "",
     "t.src my.ch"},
    {"a prelude's includes are framed and listed",
     {{"inc/my.ch", "#include \"more.ch\"\n"}, {"inc/more.ch", "z := 3\n"}},
     {FromFile("inc/my.ch")},
     "x := 1\n",
     "#line 0 \"inc/my.ch\"\n#line 0 \"inc/more.ch\"\nz := 3\n#line 1 \"inc/my.ch\"\n#line 0 \"t.src\"\nx := 1\n",
     "",
     "t.src inc/my.ch inc/more.ch"},
    {"messages in a prelude name it; what is open in it is closed at its end",
     {},
     {BuiltIn("#ifdef X\n/* open\n")},
     "#endif\nx := 1\n",
     "\nx := 1\n",
     "std.ch:2:1 E0408 comment opened with /* is not closed\n"
     "std.ch:1:1 E0404 #ifdef X has no matching #endif\n"
     "t.src:1:1 E0412 #endif without #if, #ifdef or #ifndef\n",
     "t.src"},
    {"a prelude that cannot be read is an error at the file, which is still read",
     {{"locked.ch", "!Permission denied"}},
     {FromFile("none.ch"), FromFile("locked.ch")},
     "x := 1\n",
     "x := 1\n",
     "t.src:0:0 E0400 include file not found: 'none.ch' (--include)\n"
     "t.src:0:0 E0401 cannot read include file locked.ch (--include): Permission denied\n",
     "t.src"},
    {"a prelude that includes the file is a cycle",
     {{"loop.ch", "#include \"t.src\"\n"}, {"t.src", "x := 1\n"}},
     {FromFile("loop.ch")},
     "x := 1\n",
     "x := 1\n",
     "loop.ch:1:1 E0402 include cycle: t.src includes loop.ch includes t.src\n",
     "t.src loop.ch"},
};

TEST(Preludes, ReadAsThoughTheFileIncludedThemAtItsFirstLine)
{
    for (const PreludeCase &c : kCases) {
        // Named, not a temporary, because the options point back to it while Preprocess runs.
        Files files{c.files};
        pp::Result r = pp::Preprocess("t.src", c.source, files.Full(c.preludes));
        EXPECT_EQ(r.text, c.output) << c.name;
        EXPECT_EQ(Messages(r), c.messages) << c.name;
        EXPECT_EQ(Joined(r.files), c.filesRead) << c.name;
    }
}

TEST(Preludes, PositionsInTheFileAreThoseOfTheFileItself)
{
    Files files;
    pp::Result r = pp::Preprocess("t.src", "#define M 100\nx := M + N\n",
                                  files.Full({BuiltIn("#define N 20\nINIT := N\n")}));
    ASSERT_TRUE(r.diagnostics.All().empty()) << Messages(r);
    EXPECT_EQ(r.text, "#line 0 \"std.ch\"\n\nINIT := 20\n#line 0 \"t.src\"\n\nx := 100 + 20\n");
    // "x := 100 + 20": the 2 of 20 at output column 12 is the N at column 10.
    pp::Position at = r.Locate("t.src", 2, 12);
    EXPECT_EQ(at.file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column), "t.src:2:10");
}

TEST(Preludes, OnlyTheFullPreprocessorReadsThem)
{
    Files files;
    pp::Options light = files.Full({BuiltIn("#define N 1\nINIT := N\n")});
    // Everything else stays set, so the mode alone decides that the prelude is ignored and N is
    // left as written.
    light.full = false;
    pp::Result r = pp::Preprocess("t.src", "x := N\n", light);
    EXPECT_EQ(r.text, "x := N\n");
    EXPECT_EQ(Messages(r), "");
}

// Preludes read once for many files give each file what reading them
// before it gives; those that put out text or messages are read for
// every file, which then has them.
TEST(Preludes, ReadOnceTheyGiveEachFileWhatReadingThemGives)
{
    std::vector<PreludeCase> cases(std::begin(kCases), std::end(kCases));
    // No expected text is given, since the two ways of reading are compared with each other. The
    // #uncommand matters for sharing: a rule taken away while t.src is processed must still be
    // there when u.src starts from the same prepared preludes.
    cases.push_back({"the standard header's commands, a text block and a rule the file takes away",
                     {{"my.ch", "#command HELLO <x> => QOut(<x>)\n#define ZZ 7\n"}},
                     {pp::StandardHeaderPrelude(), FromFile("my.ch")},
                     "USE cust ALIAS c NEW\nHELLO ZZ\nTEXT\nabc\nENDTEXT\n#uncommand HELLO <x>\nHELLO 1\nSKIP\n",
                     nullptr, nullptr, "t.src my.ch"});
    for (const PreludeCase &c : cases) {
        Files files{c.files};
        pp::Options options = files.Full(c.preludes);
        options.prepared = pp::PreparePreludes(options);
        // An empty source leaves just what the preludes themselves put out or report.
        const pp::Result alone = pp::Preprocess("t.src", "", options);
        // A #line in this text means that a prelude put out text, because directives and comments
        // alone are not framed.
        const bool speaks = alone.text.find("#line") != std::string::npos || !alone.diagnostics.All().empty();
        // The prepared state must be missing exactly when the preludes speak, so a silent prelude
        // that was not prepared fails here too.
        EXPECT_EQ(!options.prepared, speaks) << c.name;
        if (!options.prepared)
            continue;
        for (const char *file : {"t.src", "u.src"}) {
            const pp::Result once = pp::Preprocess(file, c.source, options);
            // These options are built anew without the prepared state, which makes this run the
            // reference that reads the preludes again.
            const pp::Result again = pp::Preprocess(file, c.source, files.Full(c.preludes));
            EXPECT_EQ(once.text, again.text) << c.name;
            EXPECT_EQ(Messages(once), Messages(again)) << c.name;
            EXPECT_EQ(Joined(once.files), Joined(again.files)) << c.name;
            // The sizes alone are compared, so a command left without a matching rule has to be
            // counted the same in both runs.
            ASSERT_EQ(once.unmatchedCommands.size(), again.unmatchedCommands.size()) << c.name;
            // The longest source has eight lines. For shorter ones the probes go past the end,
            // where both runs still have to agree.
            for (int line = 1; line <= 8; ++line) {
                const pp::Position a = once.Locate(file, line, 9), b = again.Locate(file, line, 9);
                EXPECT_EQ(a.file + ":" + std::to_string(a.line) + ":" + std::to_string(a.column),
                          b.file + ":" + std::to_string(b.line) + ":" + std::to_string(b.column))
                    << c.name;
            }
        }
    }
}

TEST(StandardHeader, TheBuiltInTextIsTheSourceTreesStdCh)
{
    // Binary mode keeps the line ends as they are on disk, so the loop below sees the same bytes
    // on every platform.
    std::ifstream in(LYNRIR_STANDARD_HEADER, std::ios::binary);
    ASSERT_TRUE(in.good()) << LYNRIR_STANDARD_HEADER;
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string lf;
    // Drops a carriage return only when a line feed follows, so CR LF in the checkout compares
    // equal to the built-in LF text. A lone carriage return stays, and the bound check keeps one
    // at the very end from reading past the text.
    for (size_t i = 0; i < file.size(); ++i)
        if (!(file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n'))
            lf += file[i];
    EXPECT_EQ(std::string(pp::StandardHeader()), lf);
    const pp::Prelude prelude = pp::StandardHeaderPrelude();
    EXPECT_EQ(prelude.name, "std.ch");
    EXPECT_EQ(prelude.path, "");
    EXPECT_EQ(prelude.text, lf);
}

// The header holds directives and comments: before a file it says nothing
// and leaves the file's text as it is.
TEST(StandardHeader, ReadBeforeAFileItSaysNothingAndChangesNoPlainLine)
{
    pp::Options full;
    full.full = true;
    // The prelude brings its text along, so no reader is set up here.
    full.preludes = {pp::StandardHeaderPrelude()};
    // The empty source is the strictest of the three: a single line put out for the header would
    // show as text where none is expected.
    for (const char *source : {"", "x := 1\nRETURN\n", "FUNCTION Main()\n   LOCAL n := 0\n   RETURN n\n"}) {
        pp::Result r = pp::Preprocess("t.src", source, full);
        EXPECT_EQ(Messages(r), "") << source;
        // Equality also rules out a #line frame, which would appear if the header put out text of
        // its own.
        EXPECT_EQ(r.text, source);
        EXPECT_EQ(Joined(r.files), "t.src");
    }
}

}  // namespace
