// The 61 keywords, sorted by name: the lookup is a binary search and which
// abbreviation finds which keyword depends on this order.
#include "lexer/keywords.h"
#include "lexer/tokens.h"

const KeywordRow kKeywords[kKeywordCount] = {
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

// Longest name in the table: a longer word can equal no row.
constexpr size_t kLongestKeyword = 11;

constexpr unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Facts about the table the lookup uses to skip words that no row can
// compare equal to: the names' lengths, and which pairs of first letters
// begin a name (a row compares equal only to a word that begins with its
// first two letters, since every name and every word compared has two).
struct TableFacts {
    size_t length[kKeywordCount] = {};
    bool pair[128][128] = {};

    TableFacts()
    {
        for (int i = 0; i < kKeywordCount; ++i) {
            const char *name = kKeywords[i].name;
            while (name[length[i]])
                ++length[i];
            pair[static_cast<unsigned char>(name[0])][static_cast<unsigned char>(name[1])] = true;
        }
    }
};

const TableFacts &Facts()
{
    static const TableFacts facts;
    return facts;
}

// Compares a[0..an) with b[0..bn) without regard to case; a shorter text
// that is a leading part of the other compares lower.
int Compare(const char *a, size_t an, const char *b, size_t bn)
{
    size_t n = an < bn ? an : bn;
    for (size_t i = 0; i < n; ++i) {
        int d = Lower(static_cast<unsigned char>(a[i])) - Lower(static_cast<unsigned char>(b[i]));
        if (d)
            return d;
    }
    return an < bn ? -1 : an > bn ? 1 : 0;
}

int CompareWithRow(const char *word, size_t n, int row, const TableFacts &facts)
{
    const KeywordRow &r = kKeywords[row];
    size_t nameLength = facts.length[row];
    bool whole = r.minAbbrev == 0 || n < static_cast<size_t>(r.minAbbrev) || n > nameLength;
    return whole ? Compare(word, n, r.name, nameLength) : Compare(word, n, r.name, n);
}

}  // namespace

const KeywordRow *LookupKeyword(const char *word, size_t length)
{
    if (length < 2 || length > kLongestKeyword)
        return nullptr;
    const TableFacts &facts = Facts();
    unsigned char first = Lower(static_cast<unsigned char>(word[0]));
    unsigned char second = Lower(static_cast<unsigned char>(word[1]));
    if (first >= 128 || second >= 128 || !facts.pair[first][second])
        return nullptr;
    int low = 0, high = kKeywordCount - 1;
    while (low <= high) {
        int middle = (low + high) / 2;
        int d = CompareWithRow(word, length, middle, facts);
        if (d == 0)
            return &kKeywords[middle];
        if (d < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return nullptr;
}
