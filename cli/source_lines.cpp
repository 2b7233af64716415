#include "source_lines.h"

#include <sys/stat.h>

#include <string_view>

#include "source_file.h"
#include "split.h"

namespace cli {
namespace {

// Only a regular file is read for its lines: a name a #line gives may be a
// pipe or a device, which would wait or never end.
bool IsRegularFile(const std::string &file)
{
    struct stat st {};
    return !file.empty() && file != kStandardInputName && stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> Split(std::string_view text)
{
    std::vector<std::string> lines;
    for (std::string_view line : lyntext::SplitLines(text))
        lines.emplace_back(line);
    return lines;
}

}  // namespace

void SourceLines::Add(const std::string &file, const std::string &text) { files_[file] = Split(text); }

const std::string *SourceLines::Line(const std::string &file, int line)
{
    auto it = files_.find(file);
    if (it == files_.end()) {
        SourceText text;
        std::string reason;
        std::vector<std::string> lines;
        if (IsRegularFile(file) && ReadSourceFile(file, text, reason))
            lines = Split({text.data() ? text.data() : "", text.size()});
        it = files_.emplace(file, std::move(lines)).first;
    }
    if (line < 1 || static_cast<size_t>(line) > it->second.size())
        return nullptr;
    return &it->second[static_cast<size_t>(line) - 1];
}

}  // namespace cli
