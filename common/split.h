// Cutting a text into lines and a phrase into words, as views into it.
#pragma once

#include <string_view>
#include <vector>

#include "char_class.h"

namespace lyntext {

// The lines of text without their line feeds; a last line without one is a
// line too, and an empty text has none ("a\n\nb" gives "a", "", "b").
inline std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The words of a phrase: the runs of characters between blanks.
inline std::vector<std::string_view> SplitWords(std::string_view phrase)
{
    std::vector<std::string_view> words;
    for (size_t i = 0; i < phrase.size();) {
        while (i < phrase.size() && IsBlank(phrase[i]))
            ++i;
        size_t start = i;
        while (i < phrase.size() && !IsBlank(phrase[i]))
            ++i;
        if (i > start)
            words.push_back(phrase.substr(start, i - start));
    }
    return words;
}

}  // namespace lyntext
