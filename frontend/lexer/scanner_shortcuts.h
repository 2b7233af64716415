// Shortcuts past the automaton for the commonest tokens: words (and names
// before an arrow), numbers, runs of line feeds, quoted strings,
// parentheses and braces. Each answers the rule and the length the
// automaton would give, or 0 when only the automaton can tell; why the
// answers agree is set out at each one. A NUL where the token might go on
// (the end of the loaded text, or a NUL of the text) always leaves the
// token to the automaton.
#pragma once

#include <cstdint>
#include <cstring>

#include "scanner_dfa.h"

namespace shortcut {

// AFTER_WORD: the characters after a word that may make the token longer
// than the word; AFTER_BLANKS: those that may, after the word and blanks
// (see Word).
enum : uint8_t { WORD = 1, LETTER = 2, BLANK = 4, NAME_START = 8, DIGIT = 16, AFTER_WORD = 32, AFTER_BLANKS = 64 };

struct CharTable {
    uint8_t bits[256] = {};
    constexpr CharTable()
    {
        for (int c = 0; c < 256; ++c) {
            bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            bool digit = c >= '0' && c <= '9';
            bool afterWord = c == '&' || c == '-' || c == '.' || c == '(' || c == ' ' || c == '\t' || c == 0;
            bool afterBlanks = letter || c == '-' || c == '(' || c == 0;
            bits[c] = static_cast<uint8_t>((letter ? LETTER : 0) | (letter || digit || c == '_' ? WORD : 0) |
                                           (letter || c == '_' ? NAME_START : 0) | (digit ? DIGIT : 0) |
                                           (c == ' ' || c == '\t' ? BLANK : 0) |
                                           (afterWord ? AFTER_WORD : 0) | (afterBlanks ? AFTER_BLANKS : 0));
        }
    }
};
inline constexpr CharTable kChars;

constexpr bool Is(unsigned char c, uint8_t bit) { return (kChars.bits[c] & bit) != 0; }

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

// The first word of the phrases of the rules static_procedure to
// static_exit_procedure.
inline bool OpensAPhrase(const unsigned char *w, int n)
{
    switch (n) {
    case 4: return Spells(w, n, "init", 4) || Spells(w, n, "exit", 4);
    case 5: return Spells(w, n, "class", 5) || Spells(w, n, "final", 5);
    case 6: return Spells(w, n, "static", 6) || Spells(w, n, "freeze", 6);
    default: return false;
    }
}

// After a first word of letters and its blanks, at text[at] a letter: could
// a method phrase (the rule method_phrase) start at the first word? Only if
// one of the next seven words is METHOD and blanks follow it, every word
// before it being letters followed by blanks.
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

// w[0..n) is the text s, letter case as written.
inline bool IsExactly(const unsigned char *w, int n, const char *s)
{
    for (int i = 0; i < n; ++i)
        if (w[i] != static_cast<unsigned char>(s[i]))  // s's NUL ends a shorter s
            return false;
    return s[n] == '\0';
}

// The rule of a token that is exactly the word w[0..n).
inline int RuleOfWord(const unsigned char *w, int n)
{
    struct Pseudo {
        const char *text;
        int rule;
    };
    static constexpr Pseudo kPseudo[] = {{"__FILE__", kRulePseudoFile},
                                         {"__FILEPATH__", kRulePseudoFilepath},
                                         {"__LINE__", kRulePseudoLine},
                                         {"__DATE__", kRulePseudoDate},
                                         {"__TIME__", kRulePseudoTime}};
    if (n == 3 && Spells(w, n, "nil", 3))
        return kRuleNil;
    if (w[0] == '_' && w[1] == '_')
        for (const Pseudo &p : kPseudo)
            if (IsExactly(w, n, p.text))
                return p.rule;
    return kRuleWord;
}

// W = text[0..n), perhaps blanks, then "-" at text[at]: with ">" after it,
// the token is W, the blanks and the arrow by name_before_arrow (field_arrow
// and memvar_arrow, listed before it, match the same text when W is FIELD
// or MEMVAR: those are left to the automaton), so its length; a NUL after "-" leaves the
// token to the automaton (0); anything else ends it at W (n).
inline int LengthAtTheArrow(const unsigned char *text, int n, int at)
{
    if (text[at + 1] == '\0')
        return 0;
    if (text[at + 1] != '>')
        return n;
    return Spells(text, n, "field", 5) || Spells(text, n, "memvar", 6) ? 0 : at + 2;
}

// After a word W = text[0..n) and blanks, at text[d] a letter, "-", "(" or
// a NUL: the token's length (see TokenLengthAtTheWord). Out of line, so
// that TokenLengthAtTheWord stays small enough to be inlined.
[[gnu::noinline]] inline int LengthPastTheBlanks(const unsigned char *text, int n, int d, bool letters)
{
    unsigned char next = text[d];
    if (next == '\0')
        return 0;
    if (next == '-')
        return LengthAtTheArrow(text, n, d);
    if (next == '(')
        return Spells(text, n, "field", 5) ? 0 : n;
    bool ends = letters ? !OpensAPhrase(text, n) && !MayBeMethodPhrase(text, d) : !InitOrExitWithDigits(text, n);
    return ends ? n : 0;
}

// A token in the normal start state beginning with a letter or "_" can only
// be matched by these rules (scanner.rules): lone_super (a lone SUPER
// line), context_paramlist, nil, pseudo_file to pseudo_time (the
// pseudo-constants), name_with_macro_parts, word, field_arrow, memvar_arrow,
// name_before_arrow, field_call (FIELD or MEMVAR or a name with an arrow,
// FIELD before "("), static_procedure to method_phrase (the phrases),
// one_character and unclosed_bracket (one character). Let W be the longest
// run of word characters at the start. The rule word matches W, so the
// token is W or longer; a longer match needs the text after W to go on with
// one of the rules above:
//   "&" (name_with_macro_parts); "->" (the arrow rules); "."
//   (context_paramlist); "(" after FIELD (field_call);
//   a line feed or blanks after SUPER at the start of a line (lone_super);
//   blanks, then "->" (the arrow rules) or "(" after FIELD (field_call), or
//   a letter when W is INIT or EXIT with digits (init_procedure,
//   exit_procedure) or W, letters only, opens a phrase of static_procedure
//   to static_exit_procedure or may begin a method phrase (method_phrase).
// An arrow ends every one of them: name_before_arrow (or field_arrow,
// memvar_arrow) takes W, the blanks and "->", and nothing longer.
// TokenLengthAtTheWord answers n when none of these holds (the token is W),
// the length of W with the blanks and the arrow for name_before_arrow, else
// 0 (the automaton's); `letters` says that W is letters only. How far it looks:
// Reach::Whole as said; Reach::Near does not look past blanks that a
// letter, "-", "(" or a NUL follows, and answers kLookFarther there (the
// scanner's quick path asks so, and leaves those words to a shortcut of
// the whole reach: what lies past the blanks takes most of the code).
enum class Reach { Near, Whole };
constexpr int kLookFarther = -1;

template <Reach R>
[[gnu::always_inline]] inline int TokenLengthAtTheWord(const unsigned char *text, int n, bool letters, bool lineStart)
{
    if (lineStart && Spells(text, n, "super", 5))
        return 0;
    unsigned char c = text[n];
    if (Is(c, BLANK)) {
        int d = n + 1;
        while (Is(text[d], BLANK))
            ++d;
        if (!Is(text[d], AFTER_BLANKS))
            return n;
        if constexpr (R == Reach::Near)
            return kLookFarther;
        return LengthPastTheBlanks(text, n, d, letters);
    }
    if (c == '(')
        return Spells(text, n, "field", 5) ? 0 : n;
    if (c == '-')
        return LengthAtTheArrow(text, n, n);
    return c == '&' || c == '.' || c == '\0' ? 0 : n;
}

// When the token is W, the first rule matching exactly W wins: nil for NIL
// in any case, pseudo_file to pseudo_time for the pseudo-constants, else
// word (listed before one_character and unclosed_bracket, which match a
// one-letter W). Only the characters in AFTER_WORD, or the
// start of a line, can make the token longer. Reach::Near answers
// kLookFarther past blanks (see TokenLengthAtTheWord) and for a word
// beginning with "__", which may be a pseudo-constant.
template <Reach R = Reach::Whole>
[[gnu::always_inline]] inline int Word(const unsigned char *text, bool lineStart, int &length)
{
    const unsigned char *end = text + 1;
    while (Is(*end, LETTER))
        ++end;
    const bool letters = Is(text[0], LETTER) && !Is(*end, WORD);
    while (Is(*end, WORD))
        ++end;
    const int n = static_cast<int>(end - text);
    if (Is(*end, AFTER_WORD) || lineStart) {
        const int t = TokenLengthAtTheWord<R>(text, n, letters, lineStart);
        if (t <= 0)
            return t;
        if (t > n) {
            length = t;
            return kRuleNameBeforeArrow;
        }
    }
    if (R == Reach::Near && text[0] == '_' && text[1] == '_')
        return kLookFarther;
    length = n;
    return RuleOfWord(text, n);
}

// A line feed begins no token but line_feeds, a run of them
// (unclosed_bracket, listed after it, takes one character), at the start of
// a line or not:
// the token is the whole run, unless the run reaches a NUL (it may go on
// in the next chunk).
inline int LineFeeds(const unsigned char *text, int &length)
{
    int n = 1;
    while (text[n] == '\n')
        ++n;
    if (text[n] == '\0')
        return 0;
    length = n;
    return kRuleLineFeeds;
}

// A token beginning with a quote can only be matched by single_quoted or
// double_quoted (the quoted string, up to the next quote of its kind, no
// line feed in it), one_character and unclosed_bracket (one character). So
// the token is the string when the quote is closed before a line feed, else
// the quote alone by one_character (listed before unclosed_bracket); a NUL on the way leaves it to the automaton.
inline int Quoted(const unsigned char *text, int &length)
{
    const unsigned char quote = text[0];
    int n = 1;
    while (text[n] != quote && text[n] != '\n' && text[n] != '\0')
        ++n;
    if (text[n] == '\0')
        return 0;
    if (text[n] == '\n')
        return kRuleOneCharacter;
    length = n + 1;
    return quote == '\'' ? kRuleSingleQuoted : kRuleDoubleQuoted;
}

// A token beginning with "(" can only be matched by empty_parens ("(",
// blanks, ")"), one_character and unclosed_bracket (one character): it is
// EMPTY_PARENS when blanks and ")" follow, else "(" alone by one_character; a NUL after the blanks leaves it to
// the automaton.
inline int Parenthesis(const unsigned char *text, int &length)
{
    int n = 1;
    while (Is(text[n], BLANK))
        ++n;
    if (text[n] == '\0')
        return 0;
    if (text[n] != ')')
        return kRuleOneCharacter;
    length = n + 1;
    return kRuleEmptyParens;
}

// A token beginning with "{" can only be matched by block_params ("{",
// blanks, "|"), block_no_params (the same, blanks, "|"), empty_braces ("{",
// blanks, "}"), one_character and unclosed_bracket (one character): the
// longest of block_no_params, block_params and empty_braces that the text
// begins with, else "{" alone by one_character (listed before
// unclosed_bracket); a NUL where the token might go
// on leaves it to the automaton.
inline int Brace(const unsigned char *text, int &length)
{
    int n = 1;
    while (Is(text[n], BLANK))
        ++n;
    if (text[n] == '\0')
        return 0;
    if (text[n] == '}') {
        length = n + 1;
        return kRuleEmptyBraces;
    }
    if (text[n] != '|')
        return kRuleOneCharacter;
    int m = n + 1;
    while (Is(text[m], BLANK))
        ++m;
    if (text[m] == '\0')
        return 0;
    if (text[m] == '|') {
        length = m + 1;
        return kRuleBlockNoParams;
    }
    length = n + 1;
    return kRuleBlockParams;
}

// A token beginning with a digit can only be matched by hex_number ("0x"
// and hexadecimal digits), decimal_number (digits), real_fraction and
// real_exponent (digits with a fraction or an exponent), one_character and
// unclosed_bracket (one character). Let D be the longest run of digits and
// F the digits after D and a ".": decimal_number matches D and
// real_fraction D.F; anything longer needs "x" or "X" after a D of "0"
// (hex_number), or an exponent letter after D, after D and the ".", or
// after D.F (real_fraction, real_exponent). Without those the token is D.F
// by real_fraction when there is an F, else D by decimal_number (listed
// before one_character and unclosed_bracket).
inline int Number(const unsigned char *text, int &length)
{
    auto mayGoOn = [](unsigned char c) { return c == 'e' || c == 'E' || c == '\0'; };
    int n = 1;
    while (Is(text[n], DIGIT))
        ++n;
    unsigned char c = text[n];
    if (mayGoOn(c) || ((c | 0x20) == 'x' && n == 1 && text[0] == '0'))
        return 0;
    if (c == '.' && mayGoOn(text[n + 1]))
        return 0;
    if (c == '.' && Is(text[n + 1], DIGIT)) {
        int f = n + 2;
        while (Is(text[f], DIGIT))
            ++f;
        if (mayGoOn(text[f]))
            return 0;
        length = f;
        return kRuleRealFraction;
    }
    length = n;
    return kRuleDecimalNumber;
}

}  // namespace shortcut
