// Define replacement and command translation, keeping each character's
// origin so that columns can be mapped back.
#include "rewrite.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace pp {
namespace {

constexpr int kMostNesting = 64;  // defines within defines

std::string ExpandText(const std::string &text, const DefineTable &defines, std::vector<std::string> &active)
{
    std::string out;
    size_t copied = 0;
    ForEachWord(text, [&](size_t start, size_t length) {
        const std::string_view word = std::string_view(text).substr(start, length);
        auto it = defines.find(word);
        if (it == defines.end() || std::find(active.begin(), active.end(), word) != active.end() ||
            active.size() >= kMostNesting)
            return;
        out.append(text, copied, start - copied);
        active.emplace_back(word);
        out += ExpandText(it->second, defines, active);
        active.pop_back();
        copied = start + length;
    });
    out.append(text, copied, std::string::npos);
    return out;
}

size_t SkipBlanks(const std::string &text, size_t i)
{
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return i;
}

void Blank(LineText &line, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        line.text[i] = ' ';
}

// "?" or "??" at `at`: the rest of the line becomes the argument list.
void PrintCommand(LineText &line, size_t at)
{
    bool twice = at + 1 < line.text.size() && line.text[at + 1] == '?';
    size_t listStart = SkipBlanks(line.text, at + (twice ? 2 : 1));
    size_t listEnd = line.text.find_last_not_of(" \t");
    LineText out;
    out.text.assign(line.text, 0, at);
    out.origin.assign(line.origin.begin(), line.origin.begin() + static_cast<long>(at));
    out.AppendFixed(twice ? "QQOut(" : "QOut(", line.origin[at]);
    if (listEnd != std::string::npos && listEnd >= listStart) {
        out.text.append(line.text, listStart, listEnd - listStart + 1);
        out.origin.insert(out.origin.end(), line.origin.begin() + static_cast<long>(listStart),
                          line.origin.begin() + static_cast<long>(listEnd + 1));
    }
    Origin close = line.origin[listEnd != std::string::npos && listEnd >= listStart ? listEnd : at];
    close.column += 1;
    out.AppendFixed(")", close);
    line = std::move(out);
}

}  // namespace

void ExpandDefines(LineText &line, const DefineTable &defines)
{
    if (defines.empty())
        return;
    LineText out;
    size_t copied = 0;
    auto copy = [&](size_t to) {
        out.text.append(line.text, copied, to - copied);
        out.origin.insert(out.origin.end(), line.origin.begin() + static_cast<long>(copied),
                          line.origin.begin() + static_cast<long>(to));
    };
    bool changed = false;
    ForEachWord(line.text, [&](size_t start, size_t length) {
        const std::string_view word = std::string_view(line.text).substr(start, length);
        auto it = defines.find(word);
        if (it == defines.end())
            return;
        copy(start);
        std::vector<std::string> active{std::string(word)};
        out.AppendFixed(ExpandText(it->second, defines, active), line.origin[start]);
        copied = start + length;
        changed = true;
    });
    if (!changed)
        return;
    copy(line.text.size());
    line = std::move(out);
}

void TranslateCommands(LineText &line)
{
    const std::string &text = line.text;
    size_t first = SkipBlanks(text, 0);
    if (first >= text.size())
        return;
    if (text[first] == '?') {
        PrintCommand(line, first);
        return;
    }
    const std::string_view view = text;
    if (StartsWord(view.substr(first), "DO")) {
        size_t second = SkipBlanks(text, first + 2);
        if (second > first + 2 && StartsWord(view.substr(second), "WHILE"))
            Blank(line, first, first + 2);
        return;
    }
    if (StartsWord(view.substr(first), "NEXT")) {
        size_t var = SkipBlanks(text, first + 4);
        if (var == first + 4 || var >= text.size() || !IsWordStart(text[var]))
            return;
        size_t end = var;
        while (end < text.size() && IsWordChar(text[end]))
            ++end;
        if (SkipBlanks(text, end) == text.size())
            Blank(line, var, end);
    }
}

}  // namespace pp
