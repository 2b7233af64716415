// The preprocessor on arbitrary text. The first byte chooses command-line
// defines (bits 0 to 2) and the full preprocessor (bit 3); the rest is the
// main file and the files it may include (input_files.h), read from
// memory, so that includes, cycles, missing and unreadable files are
// reached without touching the disk.
// Checks: without includes the output has exactly the input's lines (line
// numbers never move); every #pragma and #line line of the input that is
// not in a skipped #ifdef part comes out byte for byte; a message names a
// file of the input and a line it has; and, unless the input's own text
// could make a #line, the output is every file's lines in order, each at its
// own line, an included file's framed by the #line directives that enter and
// leave it, and every position of it maps back into the line it came from.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "input_files.h"
#include "preprocess.h"
#include "split.h"

namespace {

using fuzzing::InputFiles;
using fuzzing::LinesOf;

const std::string kMainFile = "fuzz.src";
constexpr uint8_t kFullPreprocessor = 0x08;

// The directive name of a line whose first non-blank character is "#" (the
// name after it: a letter or "_", then letters, digits and "_"), in lower
// case ("" for other lines).
std::string DirectiveWord(const std::string &line)
{
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#')
        return "";
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || !(std::isalpha(static_cast<unsigned char>(line[at])) || line[at] == '_'))
        return "";
    std::string word;
    for (; at < line.size() && (std::isalnum(static_cast<unsigned char>(line[at])) || line[at] == '_'); ++at)
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(line[at])));
    return word;
}

// The directive words of text's lines (in any case and spacing).
std::set<std::string> DirectiveWords(const std::string &text)
{
    std::set<std::string> words;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        words.insert(DirectiveWord(line));
    return words;
}

void CheckMessagesArePlaced(const pp::Result &r, const InputFiles &files)
{
    std::map<const std::string *, size_t> lines;
    for (const lynerr::Diagnostic &m : r.diagnostics.All()) {
        const std::string *text = files.TextOf(m.file);
        if (!text)
            fuzzing::Fail("a message names a file the input has not", m.file + ": " + m.text);
        auto [counted, added] = lines.try_emplace(text, 0);
        if (added)
            counted->second = LinesOf(*text);
        if (m.line < 1 || static_cast<size_t>(m.line) > counted->second + 1)
            fuzzing::Fail("a message names a line its file has not", m.file + ":" + std::to_string(m.line) + ": " + m.text);
    }
}

// A frame the preprocessor writes around an included file: #line 0 "FILE"
// before it, #line N "INCLUDER" after it (N: the #include's line).
bool ReadFrame(std::string_view line, long &number, std::string &file)
{
    static constexpr std::string_view kHead = "#line ";
    if (line.substr(0, kHead.size()) != kHead)
        return false;
    size_t open = line.find('"'), close = line.rfind('"');
    if (open == std::string_view::npos || close == open)
        fuzzing::Fail("a #line frame without its file", std::string(line));
    number = std::stol(std::string(line.substr(kHead.size(), open - kHead.size())));
    file = std::string(line.substr(open + 1, close - open - 1));
    return true;
}

// A file being put out: the line it has reached.
struct Visit {
    std::string file;
    const std::vector<std::string_view> *lines;
    size_t at = 0;
};

// Each column of a line of the output maps into the line it came from (or,
// on a joined line, a line it joined). Positions are looked up by file and
// line, so a file that comes out more than once shares one map for its
// lines; its columns are not checked.
void CheckPositionsMapBack(const pp::Result &r, const Visit &v, std::string_view outLine, bool once)
{
    // A line that is not among the moved ones maps column to column.
    const bool moved = r.columns.Moved(v.file, static_cast<int>(v.at));
    for (size_t column = 1; column <= (moved ? outLine.size() + 1 : 1); ++column) {
        pp::Position p = r.Locate(v.file, static_cast<int>(v.at), static_cast<int>(column));
        if (p.file != v.file || p.line < static_cast<int>(v.at) || static_cast<size_t>(p.line) > v.lines->size() ||
            p.column < 1 || (once && static_cast<size_t>(p.column) > (*v.lines)[p.line - 1].size() + 1))
            fuzzing::Fail("a position of the output maps outside the line it came from",
                          v.file + ":" + std::to_string(v.at) + ":" + std::to_string(column) + " -> " +
                              p.file + ":" + std::to_string(p.line) + ":" + std::to_string(p.column));
    }
}

void CheckFramedLines(const pp::Result &r, const InputFiles &files)
{
    std::vector<Visit> visits;
    std::map<const std::string *, std::vector<std::string_view>> split;
    auto enter = [&](const std::string &file) {
        const std::string *text = files.TextOf(file);
        if (!text)
            fuzzing::Fail("a #line frame names a file the input has not", file);
        auto [lines, added] = split.try_emplace(text);
        if (added)
            lines->second = lyntext::SplitLines(*text);
        visits.push_back({file, &lines->second});
    };
    auto leaveComplete = [&]() {
        const Visit &v = visits.back();
        if (v.at != v.lines->size())
            fuzzing::Fail("a file did not come out whole",
                          v.file + ": " + std::to_string(v.at) + " of " + std::to_string(v.lines->size()) + " lines");
        visits.pop_back();
    };
    const std::vector<std::string_view> out = lyntext::SplitLines(r.text);
    std::map<std::string, int> times{{kMainFile, 1}};
    for (std::string_view line : out) {
        long number = 0;
        std::string file;
        if (ReadFrame(line, number, file) && number == 0)
            ++times[file];
    }
    enter(kMainFile);
    size_t checked = 0;
    for (std::string_view line : out) {
        long number = 0;
        std::string file;
        if (ReadFrame(line, number, file)) {
            if (number == 0) {
                enter(file);
                continue;
            }
            leaveComplete();
            if (visits.empty() || visits.back().file != file ||
                static_cast<size_t>(number) != visits.back().at + 1)
                fuzzing::Fail("a #line frame does not go back to the #include", std::string(line));
            visits.back().at = static_cast<size_t>(number);
            continue;
        }
        Visit &v = visits.back();
        if (++v.at > v.lines->size())
            fuzzing::Fail("more lines came out than a file has", v.file);
        if (checked < 4096) {  // enough lines for one input
            CheckPositionsMapBack(r, v, line, times[v.file] == 1);
            ++checked;
        }
    }
    leaveComplete();
    if (!visits.empty())
        fuzzing::Fail("an included file was not left", visits.back().file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    pp::Options options;
    options.includeDirs = {"inc", "sys/"};
    options.defines = fuzzing::DefinesFor(data[0]);
    options.full = (data[0] & kFullPreprocessor) != 0;
    InputFiles files =
        fuzzing::SplitInputFiles(std::string_view(reinterpret_cast<const char *>(data + 1), size - 1), kMainFile);
    options.readFile = files.Reader();
    options.maxFileSize = fuzzing::kMostIncludedText;
    const std::string &text = files.MainText();

    pp::Result r = pp::Preprocess(kMainFile, text, options);

    const std::set<std::string> directives = DirectiveWords(text);
    const bool includes = directives.count("include") > 0;
    const bool conditionals = directives.count("ifdef") > 0 || directives.count("ifndef") > 0 ||
                              (options.full && (directives.count("if") > 0 || directives.count("elif") > 0));
    if (!includes && LinesOf(r.text) != LinesOf(text) && !text.empty())
        fuzzing::Fail("the output has other lines than the input");
    const bool blockComments = text.find("/*") != std::string::npos;
    if (!includes && !conditionals && !blockComments) {
        // #pragma and #line lines pass byte for byte, at their own line
        // (unless they lie in a skipped #ifdef part or a block comment).
        size_t at = 0, outAt = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos)
                end = text.size();
            size_t outEnd = r.text.find('\n', outAt);
            if (outEnd == std::string::npos)
                outEnd = r.text.size();
            std::string in = text.substr(at, end - at);
            std::string word = DirectiveWord(in);
            if ((word == "pragma" || word == "line") && r.text.substr(outAt, outEnd - outAt) != in)
                fuzzing::Fail("a directive line did not pass as it was", in);
            at = end + 1;
            outAt = outEnd + 1;
        }
    }
    CheckMessagesArePlaced(r, files);
    if (!fuzzing::MentionsLine(files))
        CheckFramedLines(r, files);
    return 0;
}
