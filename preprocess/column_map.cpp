// The pieces of the moved lines, kept one after the other and found by a
// search of their entries.
#include "column_map.h"

#include <algorithm>

namespace pp {

uint32_t ColumnMap::FileNumber(const std::string &file)
{
    // A file seen before keeps its number, as emplace leaves an existing entry alone; new ones
    // count up from 0.
    return files_.emplace(file, static_cast<uint32_t>(files_.size())).first->second;
}

void ColumnMap::Set(uint32_t file, int line, const std::vector<Piece> &pieces)
{
    const uint64_t key = (uint64_t{file} << 32) | static_cast<uint32_t>(line);
    // An equal key leaves the order intact, since the later entry already stands last.
    if (!entries_.empty() && entries_.back().key > key)
        sorted_ = false;
    // The start index must be taken before the pieces are appended.
    entries_.push_back({key, static_cast<uint32_t>(pieces_.size()), static_cast<uint32_t>(pieces.size())});
    pieces_.insert(pieces_.end(), pieces.begin(), pieces.end());
}

std::vector<int> ColumnMap::MovedLines(const std::string &file) const
{
    std::vector<int> lines;
    uint32_t number = 0;
    if (!NumberOf(file, number))
        return lines;
    for (const Entry &e : entries_)
        if (e.key >> 32 == number)
            lines.push_back(static_cast<int>(e.key & 0xFFFFFFFFu));
    std::sort(lines.begin(), lines.end());
    // A line set twice has two entries.
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

std::span<const Piece> ColumnMap::Of(const std::string &file, int line) const
{
    auto named = files_.find(file);
    if (named == files_.end())
        return {};
    if (!sorted_) {
        // Stable, so that entries of one key stay in the order they were set.
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const Entry &a, const Entry &b) { return a.key < b.key; });
        sorted_ = true;
    }
    const uint64_t key = (uint64_t{named->second} << 32) | static_cast<uint32_t>(line);
    // One past the key's last entry, so the one before it is the latest.
    auto after = std::upper_bound(entries_.begin(), entries_.end(), key,
                                  [](uint64_t k, const Entry &e) { return k < e.key; });
    if (after == entries_.begin() || (after - 1)->key != key)
        return {};
    const Entry &e = *(after - 1);
    // The span points into pieces_, so a later Set may invalidate it.
    return {pieces_.data() + e.first, e.count};
}

}  // namespace pp
