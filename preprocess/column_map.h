// Where the columns of output lines came from, for the lines whose columns
// moved: pieces of each line, by file and line. A line put out again (a
// file included twice) takes its latest pieces.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace pp {

// A run of columns of one output line that came from one place: from
// outColumn on, column C comes from `column + (C - outColumn)` of `line`
// (or from `column` itself for replaced text, fixed).
struct Piece {
    int outColumn;
    int line;
    int column;
    bool fixed;
};

// The piece output column `column` lies in (the first piece for a column
// before it); null when there are none.
inline const Piece *PieceAt(std::span<const Piece> pieces, int column)
{
    const Piece *at = pieces.empty() ? nullptr : &pieces.front();
    for (const Piece &p : pieces)
        if (p.outColumn <= column)
            at = &p;
    return at;
}

// The original column of output column `column`, which lies in piece p.
inline int OriginalColumn(const Piece &p, int column) { return p.fixed ? p.column : p.column + (column - p.outColumn); }

// Makes the pieces of a line from the origins of its characters, one
// character after the other: a new piece wherever a character's origin
// does not go on from the one before.
class PieceMaker {
public:
    explicit PieceMaker(std::vector<Piece> &pieces) : pieces_(pieces) { pieces_.clear(); }
    void Add(int line, int column, bool fixed)
    {
        const bool goesOn = count_ > 0 && line_ == line && fixed_ == fixed &&
                            (fixed ? column_ == column : column_ + 1 == column);
        if (!goesOn)
            pieces_.push_back({static_cast<int>(count_) + 1, line, column, fixed});
        line_ = line;
        column_ = column;
        fixed_ = fixed;
        ++count_;
    }
    // n characters of one fixed origin.
    void AddFixed(int line, int column, size_t n)
    {
        if (n == 0)
            return;
        Add(line, column, true);
        count_ += n - 1;
    }
    // n characters from consecutive columns of a line.
    void AddRun(int line, int column, size_t n)
    {
        if (n == 0)
            return;
        Add(line, column, false);
        column_ = column + static_cast<int>(n) - 1;
        count_ += n - 1;
    }

private:
    std::vector<Piece> &pieces_;
    size_t count_ = 0;
    int line_ = 0;
    int column_ = 0;
    bool fixed_ = false;
};

class ColumnMap {
public:
    // The file's number for Set.
    uint32_t FileNumber(const std::string &file);
    // The number a file was given; false when it was given none.
    bool NumberOf(const std::string &file, uint32_t &number) const
    {
        auto it = files_.find(file);
        if (it == files_.end())
            return false;
        number = it->second;
        return true;
    }
    void Set(uint32_t file, int line, const std::vector<Piece> &pieces);
    // The pieces of a line whose columns moved; empty for any other.
    std::span<const Piece> Of(const std::string &file, int line) const;
    bool Moved(const std::string &file, int line) const { return !Of(file, line).empty(); }
    bool Empty() const { return entries_.empty(); }
    // The lines of a file whose columns moved, in order.
    std::vector<int> MovedLines(const std::string &file) const;

private:
    struct Entry {
        uint64_t key;  // file << 32 | line
        uint32_t first;
        uint32_t count;
    };
    std::unordered_map<std::string, uint32_t> files_;
    std::vector<Piece> pieces_;
    // In the order set; sorted by key (the latest of a key last) when
    // first looked up.
    mutable std::vector<Entry> entries_;
    mutable bool sorted_ = true;
};

}  // namespace pp
