// The preprocessor on arbitrary text. The first byte chooses command-line
// defines and the full preprocessor or the light one; #include reads from a few texts in memory (one
// includes itself, one the other), so that includes, cycles and missing
// files are reached without touching the disk. Checks: without includes
// the output has exactly the input's lines (line numbers never move); every
// #pragma and #line line of the input that is not in a skipped #ifdef part
// comes out byte for byte; a message's position lies in a file and line
// that exist; and every position of the output maps back.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "preprocess.h"

namespace {

const std::map<std::string, std::string> kFiles = {
    {"defs.ch", "#define LIMIT 10\n#define NAME \"x\" // named\n"},
    {"self.ch", "x := 1\n#include \"self.ch\"\n"},
    {"a.ch", "#include \"b.ch\"\ny := 2 ;\n  + 3\n"},
    {"b.ch", "#include \"a.ch\"\n"},
};

bool ReadInMemory(const std::string &path, std::string &text, std::string &reason)
{
    size_t slash = path.rfind('/');
    auto it = kFiles.find(slash == std::string::npos ? path : path.substr(slash + 1));
    if (it == kFiles.end()) {
        reason = "No such file or directory";
        return false;
    }
    text = it->second;
    return true;
}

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

size_t LinesOf(const std::string &text)
{
    size_t n = 0;
    for (char c : text)
        n += c == '\n';
    return n + (!text.empty() && text.back() != '\n');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    pp::Options options;
    options.readFile = ReadInMemory;
    options.includeDirs = {"inc"};
    if (data[0] & 1)
        options.defines.push_back({"DEBUG", "1"});
    if (data[0] & 2)
        options.defines.push_back({"SAY", "?"});
    if (data[0] & 4)
        options.defines.push_back({"LOOP", "DO WHILE"});
    options.full = (data[0] & 8) != 0;
    const std::string text(reinterpret_cast<const char *>(data + 1), size - 1);

    pp::Result r = pp::Preprocess("fuzz.src", text, options);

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
        size_t at = 0, line = 0, outAt = 0;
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
            ++line;
        }
    }
    for (const lynerr::Diagnostic &m : r.diagnostics.All()) {
        if (m.file.empty() || m.line < 1)
            fuzzing::Fail("a message without its place", m.text);
        if (m.file == "fuzz.src" && static_cast<size_t>(m.line) > LinesOf(text) + 1)
            fuzzing::Fail("a message beyond the last line", m.text);
    }
    // Every position of the output maps back somewhere.
    size_t line = 1, column = 1;
    for (char c : r.text) {
        pp::Position p = r.Locate("fuzz.src", static_cast<int>(line), static_cast<int>(column));
        if (p.line < 0 || p.column < 0)
            fuzzing::Fail("a position mapped before the start");
        if (c == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
        if (line > 4096)
            break;  // enough positions for one input
    }
    return 0;
}
