/*
 * Turns one fuzz input into a map of named files and serves them to the preprocessor from memory.
 * SplitInputFiles fills the map; the callback from Reader looks each path up through TextOf and
 * either hands out the text or fails with the message of a matching errno. That callback holds a
 * pointer to its InputFiles and updates the counters there, so the object must stay where it is
 * while a reader is in use.
 */
#include "input_files.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <strings.h>

namespace fuzzing {
namespace {

constexpr std::string_view kSeparator("\xFF\xFE\xFD\xFC", 4);

// Whether path names something in the directory dir.
bool Under(std::string_view path, std::string_view dir)
{
    // The slash test keeps "include/a.ch" from counting as under "inc".
    return path.size() > dir.size() && path[dir.size()] == '/' && path.substr(0, dir.size()) == dir;
}

}  // namespace

InputFiles SplitInputFiles(std::string_view input, const std::string &mainName)
{
    InputFiles r;
    r.mainName = mainName;
    size_t at = input.find(kSeparator);
    r.files.emplace(mainName, std::string(input.substr(0, at)));
    // With SEP for the separator, "xSEPa.ch\ny" gives the main file "x" and a file "a.ch" holding
    // "y". A part without a line feed is all name, and its file is empty.
    while (at != std::string_view::npos) {
        const size_t start = at + kSeparator.size();
        at = input.find(kSeparator, start);
        std::string_view part = input.substr(start, at == std::string_view::npos ? at : at - start);
        const size_t nameEnd = part.find('\n');
        std::string name(part.substr(0, nameEnd));
        std::string text = nameEnd == std::string_view::npos ? std::string() : std::string(part.substr(nameEnd + 1));
        r.files.emplace(std::move(name), std::move(text));
    }
    return r;
}

// A path's leading "./" go, as the disk would read it; the preprocessor,
// which tells files apart by their real path, then takes "./a.ch" for
// another file than "a.ch" (so a file that includes "./" itself includes
// itself through ever longer names).
const std::string *InputFiles::TextOf(const std::string &name) const
{
    std::string_view path = name;
    while (path.substr(0, 2) == "./")
        path.remove_prefix(2);
    auto it = files.find(path);
    return it == files.end() ? nullptr : &it->second;
}

pp::FileReader InputFiles::Reader()
{
    return [this](const std::string &path, std::string &text, std::string &reason) {
        const std::string *found = TextOf(path);
        // Tested before anything is counted, so handedOut never passes the budget; a smaller file
        // can still be given after a refusal.
        if (found && handedOut + found->size() > kReadBudget) {
            reason = std::strerror(EFBIG);
            return false;
        }
        if (found) {
            handedOut += found->size();
            ++filesRead;
            text = *found;
            return true;
        }
        int error = ENOENT;
        // With a file "inc/a.ch", the path "inc" gives EISDIR and "inc/a.ch/b" gives ENOTDIR.
        for (const auto &[name, content] : files) {
            if (Under(name, path))
                error = EISDIR;
            else if (Under(path, name))
                error = ENOTDIR;
        }
        reason = std::strerror(error);
        return false;
    };
}

std::vector<pp::Define> DefinesFor(uint8_t bits)
{
    static const pp::Define kDefines[] = {{"DEBUG", "1"}, {"SAY", "?"}, {"LOOP", "DO WHILE"}};
    std::vector<pp::Define> defines;
    for (size_t n = 0; n < std::size(kDefines); ++n)
        if (bits & (1u << n))
            defines.push_back(kDefines[n]);
    return defines;
}

bool MentionsLine(const InputFiles &files)
{
    // Only texts are searched, not names. Writing at + 4 <= size keeps the unsigned arithmetic
    // from wrapping for texts shorter than 4 bytes.
    for (const auto &[name, text] : files.files)
        for (size_t at = 0; at + 4 <= text.size(); ++at)
            if (strncasecmp(text.data() + at, "line", 4) == 0)
                return true;
    return false;
}

size_t LinesOf(std::string_view text)
{
    size_t n = 0;
    for (char c : text)
        n += c == '\n';
    // "a\nb" counts 1 + 1 = 2, "a\n" counts 1, and an empty text 0.
    return n + (!text.empty() && text.back() != '\n');
}

}  // namespace fuzzing
