// Text blocks (#textblock START END => RESULT): the lines between a line
// of the word START and one of the word END are text, each put out as
// RESULT with its <text> the line in quotes, at the line's own number.
#pragma once

#include <string>
#include <string_view>

namespace pp {

struct TextBlockRule {
    std::string start;   // upper case
    std::string end;     // upper case
    std::string result;  // with <text> where the line goes
};

// The line as a string literal in quotes it does not hold ("...", '...' or
// [...]), or, when it holds all three, pieces joined by "+".
std::string QuotedText(std::string_view line);

// RESULT with each <text> the quoted line.
std::string TextBlockLine(const TextBlockRule &rule, std::string_view line);

// The line without blanks (and carriage returns) at its ends.
inline std::string_view TrimmedWordLine(std::string_view line)
{
    size_t first = 0, end = line.size();
    while (first < end && (line[first] == ' ' || line[first] == '\t'))
        ++first;
    while (end > first && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r'))
        --end;
    return line.substr(first, end - first);
}
// Whether the line is the word alone (any case, blanks around).
bool IsWordLine(std::string_view line, std::string_view upperWord);

}  // namespace pp
