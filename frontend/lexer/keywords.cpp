// The 61 keywords, sorted by name: the lookup is a binary search and which
// abbreviation finds which keyword depends on this order.
#include <cstdint>

#include <cstring>

#include "lexer/keywords.h"
#include "lexer/tokens.h"
#include "lyngraph_pool.h"

constexpr KeywordRow kKeywords[kKeywordCount] = {
    {"announce", ANNOUNCE, 0, 0x1, 0},
    {"as", AS, 0, 0x10003, 0},
    {"assignment", ASSIGNMENT, 0, 0x1, 0},
    {"begin", BEGIN, 0, 0x1, 0},
    {"case", CASE, 0, 0x1, 0},
    {"category", CATEGORY, 0, 0x10003, 0},
    {"class", CLASS, 0, 0x1, 0x3},
    {"const", CONST, 0, 0x1, 0x40001},
    {"declare", DECLARE, 4, 0x1, 0},
    {"description", DESCRIPTION, 0, 0x10003, 0},
    {"do", DO, 0, 0x1, 0},
    {"else", ELSE, 0, 0x1, 0},
    {"elseif", ELSEIF, 0, 0x1, 0},
    {"end", END, 0, 0x1, 0},
    {"endcase", ENDCASE, 4, 0x1, 0},
    {"endclass", ENDCLASS, 0, 0x1, 0x1},
    {"enddo", ENDDO, 4, 0x1, 0},
    {"endif", ENDIF, 4, 0x1, 0},
    {"event", EVENT, 0, 0x10003, 0x30003},
    {"exit", EXIT, 0, 0x1, 0},
    {"exported", EXPORTED, 0, 0x1, 0x1},
    {"field", FIELD, 0, 0x1, 0},
    {"for", FOR, 0, 0x1, 0},
    {"from", FROM, 0, 0x3, 0},
    {"function", FUNCTION, 4, 0x1, 0},
    {"group", GROUP, 0, 0x40001, 0x1},
    {"handler", HANDLER, 0, 0x30003, 0x10003},
    {"hidden", HIDDEN, 0, 0x1, 0x1},
    {"if", IF, 0, 0x1, 0},
    {"iif", IF, 0, 0x1, 0},
    {"in", IN, 0, 0x1, 0},
    {"is", IS, 0, 0x1, 0},
    {"local", LOCAL, 0, 0x1, 0},
    {"loop", LOOP, 0, 0x1, 0},
    {"memvar", MEMVAR, 0, 0x1, 0},
    {"method", METHOD, 0, 0x1, 0},
    {"next", NEXT, 0, 0x1, 0},
    {"otherwise", OTHERWISE, 4, 0x1, 0},
    {"parameters", PARAMETERS, 4, 0x1, 0},
    {"private", PRIVATE, 4, 0x1, 0},
    {"procedure", PROCEDURE, 4, 0x1, 0},
    {"property", PROPERTY, 0, 0x10003, 0},
    {"protected", PROTECTED, 0, 0x1, 0x1},
    {"public", PUBLIC, 4, 0x1, 0},
    {"published", PUBLISHED, 4, 0x1, 0x10003},
    {"readonly", READONLY, 0, 0x1, 0},
    {"recover", RECOVER, 0, 0x1, 0},
    {"request", REQUEST, 0, 0x1, 0},
    {"return", RETURN, 4, 0x1, 0},
    {"sequence", SEQUENCE, 0, 0x1, 0},
    {"shared", SHARED, 0, 0x1, 0},
    {"sharing", SHARING, 0, 0x1, 0},
    {"static", STATIC, 4, 0x1, 0},
    {"step", STEP, 0, 0x1, 0},
    {"to", TO, 0, 0x1, 0},
    {"try", TRY, 0, 0x1, 0},
    {"typedef", TYPEDEF, 0, 0x1, 0},
    {"using", USING, 0, 0x1, 0},
    {"var", VAR, 0, 0x1, 0},
    {"while", WHILE, 4, 0x1, 0},
    {"with", WITH, 0, 0x1, 0},
};

namespace {

constexpr size_t NameLength(const char *name)
{
    size_t n = 0;
    while (name[n])
        ++n;
    return n;
}

constexpr size_t LongestName()
{
    size_t longest = 0;
    for (const KeywordRow &row : kKeywords)
        longest = NameLength(row.name) > longest ? NameLength(row.name) : longest;
    return longest;
}
static_assert(LongestName() < 16, "the keyword filter has a bit for each length up to 15");

// Every word that can compare equal to a row has the row's first two
// letters and the length of the name or, for an abbreviable row, of a
// leading part of minAbbrev letters or more.
constexpr KeywordFilter MakeKeywordFilter()
{
    KeywordFilter f{};
    for (int c = 0; c < 256; ++c)
        f.letter[c] = c >= 'a' && c <= 'z'   ? static_cast<uint8_t>(c - 'a')
                      : c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c - 'A')
                                             : KeywordFilter::kNotALetter;
    for (const KeywordRow &row : kKeywords) {
        size_t n = NameLength(row.name);
        uint16_t &lengths = f.lengths[row.name[0] - 'a'][row.name[1] - 'a'];
        lengths = static_cast<uint16_t>(lengths | 1u << n);
        for (size_t k = row.minAbbrev ? static_cast<size_t>(row.minAbbrev) : n; k < n; ++k)
            lengths = static_cast<uint16_t>(lengths | 1u << k);
    }
    return f;
}

}  // namespace

constexpr KeywordFilter kKeywordFilter = MakeKeywordFilter();

namespace {

// Longest name in the table: a longer word can equal no row.
constexpr size_t kLongestKeyword = LongestName();

constexpr unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Compares a[0..an) with b[0..bn) without regard to case; a shorter text
// that is a leading part of the other compares lower.
constexpr int Compare(const char *a, size_t an, const char *b, size_t bn)
{
    size_t n = an < bn ? an : bn;
    for (size_t i = 0; i < n; ++i) {
        int d = Lower(static_cast<unsigned char>(a[i])) - Lower(static_cast<unsigned char>(b[i]));
        if (d)
            return d;
    }
    return an < bn ? -1 : an > bn ? 1 : 0;
}

constexpr int CompareWithRow(const char *word, size_t n, int row)
{
    const KeywordRow &r = kKeywords[row];
    size_t nameLength = NameLength(r.name);
    bool whole = r.minAbbrev == 0 || n < static_cast<size_t>(r.minAbbrev) || n > nameLength;
    return whole ? Compare(word, n, r.name, nameLength) : Compare(word, n, r.name, n);
}

constexpr const KeywordRow *Lookup(const char *word, size_t length)
{
    int low = 0, high = kKeywordCount - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        int d = CompareWithRow(word, length, middle);
        if (d == 0)
            return &kKeywords[middle];
        if (d < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return nullptr;
}

}  // namespace

const KeywordRow *LookupKeyword(const char *word, size_t length) { return Lookup(word, length); }

namespace {

// A row compares equal only to a word that, letters lowered, is its name or
// (when minAbbrev is 4) a leading part of its name of at least four
// letters. A word outside that set of candidates makes every comparison of
// the search unequal, so the search finds nothing: the index holds exactly
// the candidates, each with what the search answers for it. It is small
// (a few kilobytes) so that it stays in the cache beside the scanner's own
// tables.
class KeywordIndex {
public:
    constexpr KeywordIndex()
    {
        for (const KeywordRow &row : kKeywords) {
            size_t n = 0;
            while (row.name[n])
                ++n;
            Add(row.name, n);
            for (size_t k = row.minAbbrev ? static_cast<size_t>(row.minAbbrev) : n; k < n; ++k)
                Add(row.name, k);
        }
    }

    // The word as 8-byte words, lowered (see Folded) and zero-padded; the
    // word may be read 16 bytes from its start.
    const KeywordRow *FindByWords(const char *word, size_t n) const
    {
        if (n < 2 || n > kLongestKeyword)
            return nullptr;
        constexpr uint64_t kLower = 0x2020202020202020ull;
        const uint64_t first = (lyngraph::NameWord(word) | kLower) & lyngraph::kNameByteMask[n < 8 ? n : 8];
        const uint64_t second = n > 8 ? (lyngraph::NameWord(word + 8) | kLower) & lyngraph::kNameByteMask[n - 8] : 0;
        for (unsigned slot = Hash(word, n) & kMask;; slot = (slot + 1) & kMask) {
            const Slot &s = slots_[slot];
            if (s.length == 0)
                return nullptr;
            if (s.length == n && s.lower[0] == first && s.lower[1] == second)
                return s.row == kNone ? nullptr : &kKeywords[s.row];
        }
    }

    // MayBeKeyword has already passed over most words that are no keyword.
    const KeywordRow *Find(const char *word, size_t n) const
    {
        if (n < 2 || n > kLongestKeyword)
            return nullptr;
        for (unsigned slot = Hash(word, n) & kMask;; slot = (slot + 1) & kMask) {
            const Slot &s = slots_[slot];
            if (s.length == 0)
                return nullptr;
            if (s.length == n && Same(s.word, word, n))
                return s.row == kNone ? nullptr : &kKeywords[s.row];
        }
    }

private:
    static constexpr unsigned kSlots = 256;  // a power of two, over twice the ~110 candidates
    static constexpr unsigned kMask = kSlots - 1;
    static constexpr uint8_t kNone = 0xFF;

    struct Slot {
        char word[kLongestKeyword] = {};  // lower case
        uint8_t length = 0;               // 0: free
        uint8_t row = kNone;              // what the search answers
        uint64_t lower[2] = {};           // word as little-endian 8-byte words
    };
    static_assert(kLongestKeyword <= 16, "a candidate fits two words");

    // Candidates are letters only, so setting bit 0x20 lowers what can
    // match one and leaves everything else unlike any letter (a digit stays
    // a digit, "_" becomes 0x7F).
    static constexpr unsigned Folded(char c) { return static_cast<unsigned char>(c) | 0x20u; }

    // The first two letters, the last one and the length, in any case: no
    // loop over the word.
    static constexpr unsigned Hash(const char *w, size_t n)
    {
        return Folded(w[0]) * 97u + Folded(w[1]) * 31u + Folded(w[n - 1]) * 7u + static_cast<unsigned>(n);
    }

    // The lower-case candidate a against the word b in any case.
    static constexpr bool Same(const char *a, const char *b, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            if (static_cast<unsigned char>(a[i]) != Folded(b[i]))
                return false;
        return true;
    }

    constexpr void Add(const char *name, size_t n)
    {
        unsigned slot = Hash(name, n) & kMask;
        while (slots_[slot].length && !(slots_[slot].length == n && Same(slots_[slot].word, name, n)))
            slot = (slot + 1) & kMask;
        Slot &s = slots_[slot];
        for (size_t i = 0; i < n; ++i) {
            s.word[i] = name[i];
            s.lower[i / 8] |= uint64_t{static_cast<unsigned char>(name[i])} << (8 * (i % 8));
        }
        s.length = static_cast<uint8_t>(n);
        const KeywordRow *row = Lookup(name, n);
        s.row = row ? static_cast<uint8_t>(row - kKeywords) : kNone;
    }

    Slot slots_[kSlots];
};

// Built by the compiler from the constant table.
constexpr KeywordIndex kIndex;

}  // namespace

const KeywordRow *FindKeyword(const char *word, size_t length) { return kIndex.Find(word, length); }

const KeywordRow *FindKeywordReadable16(const char *word, size_t length) { return kIndex.FindByWords(word, length); }
