// The full preprocessor's user commands and translations on sources a
// generator writes (rule_source.h): the first byte chooses the standard
// header (bits 0 to 2 all set; else none, as --no-std: reading the
// header's rules takes most of an execution's time, so an eighth of them
// read it) and command-line defines (bits 3 to 5), the next two the
// markers the rules favour, the rest steers the generator. With
// PP_RULES_SOURCE set in the environment the source is written to standard
// error, for turning a finding into a test.
// Checks besides the sanitizers: every message names the source or the
// standard header and a line it has (or the one after its last), with a
// column of 0 or more; the -E text is a fixed point of the light
// preprocessor (it holds no directive, comment, ";" continuation or
// anything else the light one would still change); and no output line is
// longer than the rewriting's bounds allow for the input lines it came
// from.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "input_files.h"
#include "preprocess.h"
#include "preprocessed_output.h"
#include "rule_source.h"
#include "split.h"
#include "standard_header.h"

namespace {

const std::string kMainFile = "fuzz.src";
constexpr uint8_t kStandardHeader = 0x07;
// Big enough for many rules and statements, small enough that an input
// runs in milliseconds.
constexpr size_t kMostSource = 4096;

// What a logical line may come to (define_expansion.cpp,
// statement_rewrite.cpp): the defines add at most 1 MiB and 16 characters
// for each of the line's own; the rules then add at most 1 MiB and four
// times what they got to what the line keeps. So at most 6 MiB and 85
// characters for each of the line's own.
constexpr uint64_t kLineBase = uint64_t{6} << 20;
constexpr uint64_t kLineGrowth = 85;

void CheckMessagesArePlaced(const pp::Result &r, const std::string &text, bool standardHeader)
{
    const size_t lines = fuzzing::LinesOf(text);
    const size_t headerLines = fuzzing::LinesOf(pp::StandardHeader());
    for (const lynerr::Diagnostic &m : r.diagnostics.All()) {
        size_t most = 0;
        if (m.file == kMainFile)
            most = lines;
        else if (standardHeader && m.file == pp::kStandardHeaderName)
            most = headerLines;
        else
            fuzzing::Fail("a message names a file the input has not", m.file + ": " + m.text);
        if (m.line < 1 || static_cast<size_t>(m.line) > most + 1 || m.column < 0)
            fuzzing::Fail("a message names a place its file has not",
                          m.file + ":" + std::to_string(m.line) + ":" + std::to_string(m.column) + ": " + m.text);
    }
}

bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether a line holds "?" or the word DO or NEXT (any case): the light
// preprocessor translates DO WHILE, NEXT var, ? and ?? where a statement
// begins, whatever follows, which the full one leaves to the standard
// header's rules, by design: without the header they stay, and with it
// those that match none of its forms (? a b) stay too.
bool MayHoldLightCommand(std::string_view line)
{
    if (line.find('?') != std::string_view::npos)
        return true;
    for (size_t at = 0; at < line.size();) {
        if (!IsWordCharacter(line[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < line.size() && IsWordCharacter(line[end]))
            ++end;
        std::string word(line.substr(at, end - at));
        for (char &c : word)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (word == "DO" || word == "NEXT")
            return true;
        at = end;
    }
    return false;
}

// Whether output line `number` (of r.text) ends in a ";" of the input's
// own, blanks after it (a comment that ran to the line's end): the light
// preprocessor puts such a line out so as well, and joins it to the next
// when it reads it again, by design (its output stays as it is).
bool EndsInTheInputsJoin(const pp::Result &r, const std::vector<std::string_view> &source, size_t number,
                         std::string_view line)
{
    const size_t last = line.find_last_not_of(" \t");
    if (last == std::string_view::npos || line[last] != ';' || last + 1 == line.size())
        return false;
    const pp::Position p = r.Locate(kMainFile, static_cast<int>(number), static_cast<int>(last + 1));
    return p.file == kMainFile && p.line >= 1 && static_cast<size_t>(p.line) <= source.size() && p.column >= 1 &&
           static_cast<size_t>(p.column) <= source[p.line - 1].size() && source[p.line - 1][p.column - 1] == ';';
}

// Whether output line `number` holds text a rule wrote (which maps, fixed,
// to where the rule matched); the other lines are the input's text, as
// the light preprocessor reads it (comments out, lines joined), or what
// is left of it after translations that took tokens out.
bool HoldsRuleText(const pp::Result &r, size_t number)
{
    const std::span<const pp::Piece> pieces = r.columns.Of(kMainFile, static_cast<int>(number));
    return std::any_of(pieces.begin(), pieces.end(), [](const pp::Piece &p) { return p.fixed; });
}

// The light preprocessor leaves the -E text as it is: the same lines (its
// #line lines pass byte for byte, and so must every other line), no
// message (no directive is left, no comment opened), and no column moved
// (nothing joined or rewritten). Except, by design, where it reads the
// input's own text otherwise the second time, as it does with its own
// output: a line that holds no text a rule wrote (HoldsRuleText; E0431
// checks the lines the rules made), such as a "*" or "#" after a block
// comment's end, which begins a comment line or a directive when read
// again; and a line ending in the input's ";" after a comment, which joins
// the next line (the rest is then not compared).
void CheckLightFixedPoint(const pp::Result &r, const std::string &text)
{
    const std::string preprocessed = cli::PreprocessedText(kMainFile, pp::Result(r));
    // The #line that names the file, put before the text.
    const size_t before0 = preprocessed.size() > r.text.size() ? 1 : 0;
    const std::vector<std::string_view> source = lyntext::SplitLines(text);
    pp::Result light = pp::Preprocess(kMainFile, preprocessed, pp::Options{});
    const std::vector<std::string_view> before = lyntext::SplitLines(preprocessed);
    const std::vector<std::string_view> after = lyntext::SplitLines(light.text);
    if (before.size() != after.size())
        fuzzing::Fail("the light preprocessor changes the number of lines of the -E text",
                      std::to_string(before.size()) + " -> " + std::to_string(after.size()));
    std::set<int> inputsOwn;  // lines of the -E text read otherwise as the input's own
    bool commandsLeft = false;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i])
            continue;
        if (MayHoldLightCommand(before[i])) {
            commandsLeft = true;
            continue;
        }
        if (i >= before0) {
            const size_t number = i + 1 - before0;
            if (EndsInTheInputsJoin(r, source, number, before[i]))
                return;
            if (!HoldsRuleText(r, number)) {
                inputsOwn.insert(static_cast<int>(i + 1));
                continue;
            }
        }
        fuzzing::Fail("the light preprocessor changes a line of the -E text",
                      "line " + std::to_string(i + 1) + ": '" + std::string(before[i]) + "' -> '" +
                          std::string(after[i]) + "'");
    }
    for (const lynerr::Diagnostic &m : light.diagnostics.All())
        if (inputsOwn.count(m.line) == 0)
            fuzzing::Fail("the light preprocessor reports on the -E text",
                          std::to_string(m.line) + ":" + std::to_string(m.column) + ": " + m.text);
    if (commandsLeft)
        return;
    for (int line : light.columns.MovedLines(kMainFile))
        if (inputsOwn.count(line) == 0)
            fuzzing::Fail("the light preprocessor moves columns of the -E text", "line " + std::to_string(line));
}

// Each output line within the bounds of the input lines it came from: the
// lines of its logical line, which the blank lines after it stand for
// (counted over, for a blank line of the input's own).
void CheckOutputBounded(const std::string &output, const std::string &text)
{
    const std::vector<std::string_view> in = lyntext::SplitLines(text);
    const std::vector<std::string_view> out = lyntext::SplitLines(output);
    if (out.size() != in.size())
        fuzzing::Fail("the output has other lines than the input",
                      std::to_string(in.size()) + " -> " + std::to_string(out.size()));
    for (size_t k = 0; k < out.size(); ++k) {
        uint64_t from = 0;
        for (size_t j = k; j < in.size() && (j == k || out[j].empty()); ++j)
            from += in[j].size() + 1;
        if (out[k].size() > kLineBase + kLineGrowth * from)
            fuzzing::Fail("an output line is longer than the rewriting's bounds allow",
                          "line " + std::to_string(k + 1) + ": " + std::to_string(out[k].size()) + " bytes from " +
                              std::to_string(from));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const bool standardHeader = (data[0] & kStandardHeader) == kStandardHeader;
    fuzzing::Choices choices(data + 3, size - 3);
    const std::string text = fuzzing::RuleSource(choices, {data[1], data[2]}, kMostSource);
    if (std::getenv("PP_RULES_SOURCE"))
        std::fprintf(stderr, "%s", text.c_str());

    pp::Options options;
    options.full = true;
    options.defines = fuzzing::DefinesFor(static_cast<uint8_t>(data[0] >> 3));
    if (standardHeader)
        options.preludes.push_back(pp::StandardHeaderPrelude());
    options.readFile = [](const std::string &, std::string &, std::string &reason) {
        reason = "no such file";
        return false;
    };
    pp::Result r = pp::Preprocess(kMainFile, text, options);

    CheckMessagesArePlaced(r, text, standardHeader);
    CheckOutputBounded(r.text, text);
    CheckLightFixedPoint(r, text);
    return 0;
}
