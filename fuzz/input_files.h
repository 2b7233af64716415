// Several named files in one fuzz input, read by the light preprocessor's
// #include from memory: the text up to the first "\xFF\xFE\xFD\xFC" is the
// main file's, and after each separator comes a file's name (to the next
// line feed) and its text (to the next separator); a name given twice (the
// main file's as well) keeps its first text. The reader finds a file by
// its whole path, as the preprocessor spells it ("a.ch" beside the main
// file, "inc/a.ch" in the -I directory inc; a leading "./" skipped), and
// answers like the disk does: a directory for a path that other names lie under, "not a
// directory" for a path under a file's name, else "no such file". It hands
// out kReadBudget bytes in all, then answers "file too large": files that
// include each other twice over would otherwise grow a run's output
// without bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "preprocess.h"

namespace fuzzing {

// What the included text of one input may come to (--max-file-size): the
// inputs are small, and headers that include each other more than once
// stop here instead of at the command's 2 GiB.
constexpr uint64_t kMostIncludedText = 256 * 1024;

constexpr size_t kReadBudget = 1 << 20;

struct InputFiles {
    std::string mainName;
    std::map<std::string, std::string, std::less<>> files;  // by name, the main file's among them

    const std::string &MainText() const { return files.at(mainName); }
    // The text of a file by the name messages and #line give it (or a
    // path the preprocessor looks for); null for none of these files.
    const std::string *TextOf(const std::string &name) const;
    // For pp::Options::readFile; valid while this lives.
    pp::FileReader Reader();

    size_t handedOut = 0;  // bytes the reader gave
    size_t filesRead = 0;  // the times it gave a file
};

InputFiles SplitInputFiles(std::string_view input, const std::string &mainName);

// The command-line defines a byte stands for (bit 0: DEBUG as 1, bit 1:
// SAY as ?, bit 2: LOOP as DO WHILE).
std::vector<pp::Define> DefinesFor(uint8_t bits);

// Whether some file holds "line" in any case: only then can the text the
// preprocessor puts out hold a #line besides the frames it writes around
// an included file (by a #line of the input, or a #define that makes one).
bool MentionsLine(const InputFiles &files);

// The number of lines of a text as the preprocessor counts them (a last
// line without its line feed counts).
size_t LinesOf(std::string_view text);

}  // namespace fuzzing
