#include "source_lines.h"

#include <string_view>

#include "source_file.h"
#include "split.h"

namespace cli {
namespace {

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
        if (!file.empty() && file != kStandardInputName && ReadSourceFile(file, text, reason))
            lines = Split({text.data() ? text.data() : "", text.size()});
        it = files_.emplace(file, std::move(lines)).first;
    }
    if (line < 1 || static_cast<size_t>(line) > it->second.size())
        return nullptr;
    return &it->second[static_cast<size_t>(line) - 1];
}

}  // namespace cli
