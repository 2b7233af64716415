// Shortcuts past the automaton for the commonest tokens: plain words and
// plain integers. Each answers the rule and the length the automaton would
// give, or 0 when only the automaton can tell; why the answers agree is set
// out at each one. A NUL (the end of the loaded text, or a NUL of the text)
// always leaves the token to the automaton.
#pragma once

#include <cstdint>
#include <cstring>

namespace shortcut {

enum : uint8_t { WORD = 1, LETTER = 2, BLANK = 4, NAME_START = 8, DIGIT = 16 };

struct CharTable {
    uint8_t bits[256] = {};
    constexpr CharTable()
    {
        for (int c = 0; c < 256; ++c) {
            bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            bool digit = c >= '0' && c <= '9';
            bits[c] = static_cast<uint8_t>((letter ? LETTER : 0) | (letter || digit || c == '_' ? WORD : 0) |
                                           (letter || c == '_' ? NAME_START : 0) | (digit ? DIGIT : 0) |
                                           (c == ' ' || c == '\t' ? BLANK : 0));
        }
    }
};
inline constexpr CharTable kChars;

inline bool Is(unsigned char c, uint8_t bit) { return (kChars.bits[c] & bit) != 0; }

// w[0..n) equals lower (length letters) in any case.
inline bool Spells(const unsigned char *w, int n, const char *lower, int length)
{
    if (!((n == length) & ((w[0] | 0x20) == static_cast<unsigned char>(lower[0]))))
        return false;
    for (int i = 1; i < n; ++i)
        if ((w[i] | 0x20) != static_cast<unsigned char>(lower[i]))
            return false;
    return true;
}

// INIT or EXIT in any case followed by digits only (at least one).
inline bool InitOrExitWithDigits(const unsigned char *w, int n)
{
    if (n < 5 || !(Spells(w, 4, "init", 4) || Spells(w, 4, "exit", 4)))
        return false;
    for (int i = 4; i < n; ++i)
        if (!Is(w[i], DIGIT))
            return false;
    return true;
}

// The first word of the phrases of rules 53 to 62.
inline bool OpensAPhrase(const unsigned char *w, int n)
{
    return Spells(w, n, "static", 6) || Spells(w, n, "class", 5) || Spells(w, n, "freeze", 6) ||
           Spells(w, n, "final", 5) || Spells(w, n, "init", 4) || Spells(w, n, "exit", 4);
}

// After a first word of letters and its blanks, at text[at] a letter: could
// a method phrase (rule 63) start at the first word? Only if one of the next
// seven words is METHOD and blanks follow it, every word before it being
// letters followed by blanks.
inline bool MayBeMethodPhrase(const unsigned char *text, int at)
{
    for (int before = 1; before <= 7; ++before) {
        int e = at;
        while (Is(text[e], LETTER))
            ++e;
        if (text[e] == '\0')
            return true;  // the rest is not loaded yet
        if (!Is(text[e], BLANK))
            return false;
        if (Spells(text + at, e - at, "method", 6))
            return true;
        at = e;
        while (Is(text[at], BLANK))
            ++at;
        if (text[at] == '\0')
            return true;
        if (!Is(text[at], LETTER))
            return false;
    }
    return false;
}

// The rule of a token that is exactly the word w[0..n).
inline int RuleOfWord(const unsigned char *w, int n)
{
    static const char *const kPseudo[] = {"__FILE__", "__FILEPATH__", "__LINE__", "__DATE__", "__TIME__"};
    if (Spells(w, n, "nil", 3))
        return 40;
    if (w[0] == '_' && w[1] == '_')
        for (int i = 0; i < 5; ++i) {
            size_t length = std::strlen(kPseudo[i]);
            if (length == static_cast<size_t>(n) && std::memcmp(w, kPseudo[i], length) == 0)
                return 41 + i;
        }
    return 48;
}

// A token in the normal start state beginning with a letter or "_" can only
// be matched by these rules (scanner.rules): 3 (a lone SUPER line), 39
// (CONTEXT.PARAMLIST), 40 (NIL), 41 to 45 (the pseudo-constants), 47 (a
// name and macro parts), 48 (a word), 49 to 52 (FIELD or MEMVAR or a name
// with an arrow, FIELD before "("), 53 to 63 (the phrases), 77 and 78 (one
// character). Let W be the longest run of word characters at the start.
// Rule 48 matches W, so the token is W or longer; a longer match needs
// the text after W to go on with one of the rules above:
//   "&" (47); "-" (49 to 51); "." (39); "(" after FIELD (52);
//   a line feed or blanks after SUPER at the start of a line (3);
//   blanks, then "-" (49 to 51) or "(" after FIELD (52), or a letter when
//   W is INIT or EXIT with digits (59, 61) or W, letters only, opens a
//   phrase of rules 53 to 62 or may begin a method phrase (63).
// When none of these holds, the token is W, and the first rule matching
// exactly W wins: 40 for NIL in any case, 41 to 45 for the pseudo-constants,
// else 48 (listed before 77 and 78, which match a one-letter W).
inline int Word(const unsigned char *text, bool lineStart, int &length)
{
    int n = 1;
    while (Is(text[n], WORD))
        ++n;
    unsigned char c = text[n];
    if (c == '&' || c == '-' || c == '.' || c == '\0')
        return 0;
    if (lineStart && Spells(text, n, "super", 5))
        return 0;
    if (c == '(' && Spells(text, n, "field", 5))
        return 0;
    if (Is(c, BLANK)) {
        int d = n + 1;
        while (Is(text[d], BLANK))
            ++d;
        unsigned char next = text[d];
        if (next == '\0' || next == '-' || (next == '(' && Spells(text, n, "field", 5)))
            return 0;
        if (Is(next, LETTER)) {
            bool lettersOnly = true;
            for (int i = 0; i < n; ++i)
                lettersOnly = lettersOnly && Is(text[i], LETTER);
            if (lettersOnly ? OpensAPhrase(text, n) || MayBeMethodPhrase(text, d) : InitOrExitWithDigits(text, n))
                return 0;
        }
    }
    length = n;
    return RuleOfWord(text, n);
}

// A token beginning with a digit can only be matched by rules 4 ("0x" and
// hexadecimal digits), 5 (digits), 6 and 7 (digits with a fraction or an
// exponent), 77 and 78 (one character). Let D be the longest run of digits:
// rule 5 matches it; a longer match needs "x" or "X" after a D of "0" (4),
// or "." or an exponent letter after D (6, 7). Otherwise the token is D by
// rule 5, listed before 77 and 78.
inline int Integer(const unsigned char *text, int &length)
{
    int n = 1;
    while (Is(text[n], DIGIT))
        ++n;
    unsigned char c = text[n];
    if (c == '.' || c == 'e' || c == 'E' || c == '\0' || ((c | 0x20) == 'x' && n == 1 && text[0] == '0'))
        return 0;
    length = n;
    return 5;
}

}  // namespace shortcut
