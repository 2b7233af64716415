// The keyword table and its lookup.
#pragma once

#include <cstddef>
#include <cstdint>

// Keyword context bits (the scanner's keywordContext).
enum KeywordContextBit : uint32_t {
    CONTEXT_ALWAYS = 0x00001,     // set in every value stored
    CONTEXT_CLASS_LINE = 0x00002, // class header line or published section
    CONTEXT_PUBLISHED = 0x10000,
    CONTEXT_EVENT = 0x20000,      // EVENT declaration before its HANDLER
    CONTEXT_CONST = 0x40000,
};

struct KeywordRow {
    const char *name;          // lower case
    int token;
    int minAbbrev;             // 0: in full only; 4: any leading part of 4+ letters
    uint32_t requiredContext;  // every bit must be set in the keyword context
    uint32_t contextAfter;     // 0: context left alone; else its new value
};

constexpr int kKeywordCount = 61;
extern const KeywordRow kKeywords[kKeywordCount];

// Binary search over the table, letters compared without regard to case, a
// word of at least minAbbrev letters comparing by its own length (so PUBL
// finds PUBLIC and ENDC finds ENDCASE, as the order of the rows decides).
// The word need not be terminated. Null when it is not a keyword.
const KeywordRow *LookupKeyword(const char *word, size_t length);

// The same answer as LookupKeyword, from a hash index of every word that
// can compare equal to a row (the names, and the leading parts of four or
// more letters of the abbreviable ones), each filled in by LookupKeyword.
// The scanner calls this for every word that MayBeKeyword lets through.
const KeywordRow *FindKeyword(const char *word, size_t length);
// FindKeyword for a word that may be read 16 bytes from its start, past its
// end (the scanner's buffer): it compares whole 8-byte words.
const KeywordRow *FindKeywordReadable16(const char *word, size_t length);

// Bit n of lengths[a][b]: a word of n letters that begins with the letters
// numbered a and b (by `letter`) can compare equal to a row.
struct KeywordFilter {
    static constexpr uint8_t kNotALetter = 26;  // its row and column are empty
    uint8_t letter[256];  // 0 to 25 for a letter in either case
    uint16_t lengths[27][27];
};
extern const KeywordFilter kKeywordFilter;

// False for most words that are no keyword, by three table reads: the
// word's first two letters and its length. Most identifiers are no keyword,
// and this is all they pay. word[1] must be readable.
inline bool MayBeKeyword(const char *word, size_t length)
{
    const KeywordFilter &f = kKeywordFilter;
    unsigned a = f.letter[static_cast<unsigned char>(word[0])];
    unsigned b = f.letter[static_cast<unsigned char>(word[1])];
    return length < 16 && (f.lengths[a][b] >> length & 1);
}
