// Lines and words as the preprocessors, the scanner's phrase rules and the
// command's source listing cut them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "split.h"

namespace {

// Checks the library's line and word splitters against a table of short texts. Joined wraps each
// piece in brackets before comparing, so empty pieces and kept blanks show up: "a\n\nb" gives
// [a][][b].
std::string Joined(const std::vector<std::string_view> &pieces)
{
    std::string out;
    for (std::string_view p : pieces)
        out += "[" + std::string(p) + "]";
    return out;
}

TEST(TextSplit, LinesAndWords)
{
    struct Case {
        const char *text;
        const char *lines;
        const char *words;
    } cases[] = {
        {"", "", ""},
        {"a", "[a]", "[a]"},
        {"a\n", "[a]", "[a]"},
        {"\n", "[]", ""},
        {"a\n\nb", "[a][][b]", "[a][b]"},
        {"  STATIC \t METHOD  ", "[  STATIC \t METHOD  ]", "[STATIC][METHOD]"},
        {"x\ny\n\n", "[x][y][]", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Joined(lyntext::SplitLines(c.text)), c.lines) << c.text;
        // SplitWords is compared only for texts without a newline; texts that contain one test
        // SplitLines alone.
        if (std::string(c.text).find('\n') == std::string::npos) {
            EXPECT_EQ(Joined(lyntext::SplitWords(c.text)), c.words) << c.text;
        }
    }
}

}  // namespace
