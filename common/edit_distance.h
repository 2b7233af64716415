// How far apart two words are: the optimal string alignment distance (the
// Damerau-Levenshtein distance in which no character is edited twice), each
// insertion, deletion, substitution or swap of two neighbours one edit, the
// letters compared without regard to case.
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

namespace lyntext {

inline char FoldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The distance, or limit + 1 for anything farther than limit (found without
// comparing when the lengths alone differ by more).
inline int EditDistanceNoCase(std::string_view a, std::string_view b, int limit)
{
    const size_t n = a.size(), m = b.size();
    if ((n > m ? n - m : m - n) > static_cast<size_t>(limit))
        return limit + 1;
    // Three rows of the table: the one before the last, the last, this one.
    std::vector<int> before(m + 1), last(m + 1), row(m + 1);
    for (size_t j = 0; j <= m; ++j)
        last[j] = static_cast<int>(j);
    for (size_t i = 1; i <= n; ++i) {
        row[0] = static_cast<int>(i);
        int least = row[0];
        for (size_t j = 1; j <= m; ++j) {
            const bool same = FoldCase(a[i - 1]) == FoldCase(b[j - 1]);
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (same ? 0 : 1)});
            if (i > 1 && j > 1 && FoldCase(a[i - 1]) == FoldCase(b[j - 2]) && FoldCase(a[i - 2]) == FoldCase(b[j - 1]))
                row[j] = std::min(row[j], before[j - 2] + 1);
            least = std::min(least, row[j]);
        }
        if (least > limit)
            return limit + 1;
        std::swap(before, last);
        std::swap(last, row);
    }
    return std::min(last[m], limit + 1);
}

}  // namespace lyntext
