// The language's character classes, as the scanner, the pragma reader and
// the preprocessors read them: ASCII only, whatever the locale.
#pragma once

namespace lyntext {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }
constexpr bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// A name begins with a letter or "_" and goes on with letters, digits and "_".
constexpr bool IsNameStart(char c) { return IsLetter(c) || c == '_'; }

// The characters of names, by byte: one look where words are read a
// character at a time.
struct NameCharTable {
    bool of[256] = {};
    constexpr NameCharTable()
    {
        for (int c = 0; c < 256; ++c)
            of[c] = IsNameStart(static_cast<char>(c)) || IsDigit(static_cast<char>(c));
    }
};
inline constexpr NameCharTable kNameChars{};
constexpr bool IsNameChar(char c) { return kNameChars.of[static_cast<unsigned char>(c)]; }

}  // namespace lyntext
