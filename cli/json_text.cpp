/*
 * Writes strings as quoted JSON and tests text for valid UTF-8. Both public writers go through
 * AppendEscaped and differ only in what becomes of a byte outside any UTF-8 character.
 * AppendEscaped and IsUtf8 rely on the same Utf8Length, so a name gets replacement characters
 * exactly when IsUtf8 is false.
 */
#include "json_text.h"

namespace cli {
namespace {

// The length of the character of two to four bytes at p, or 0 if there is no valid one within left
// bytes. ASCII gives 0 too, so callers handle it first; left must be at least 1.
size_t Utf8Length(const unsigned char *p, size_t left)
{
    auto follows = [&](size_t k) { return k < left && (p[k] & 0xC0) == 0x80; };
    unsigned char c = p[0];
    if (c >= 0xC2 && c <= 0xDF)
        return follows(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // The second byte is limited further to refuse overlong forms after E0 and the surrogates
        // D800 to DFFF after ED.
        unsigned char low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        return left > 2 && p[1] >= low && p[1] <= high && follows(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // Likewise, F0 refuses overlong forms and F4 anything above U+10FFFF.
        unsigned char low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        return left > 3 && p[1] >= low && p[1] <= high && follows(2) && follows(3) ? 4 : 0;
    }
    return 0;
}

// What a byte that is no part of a UTF-8 character becomes.
enum class OtherBytes {
    CodePoints,   // the code point of its value, as in a single-byte character set
    Replacement,  // U+FFFD
};

void AppendEscaped(std::string &out, std::string_view text, OtherBytes other)
{
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = p[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c == '\n') {
            out += "\\n";
            ++i;
        } else if (c == '\t') {
            out += "\\t";
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (size_t len = Utf8Length(p + i, n - i)) {
            out.append(text.data() + i, len);
            i += len;
        } else if (other == OtherBytes::Replacement) {
            // One U+FFFD for each byte, not for each run of them.
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            // The two-byte UTF-8 form of the byte's value: E9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
            ++i;
        }
    }
    out += '"';
}

}  // namespace

void AppendJsonString(std::string &out, std::string_view text) { AppendEscaped(out, text, OtherBytes::CodePoints); }

void AppendJsonFileName(std::string &out, std::string_view name) { AppendEscaped(out, name, OtherBytes::Replacement); }

bool IsUtf8(std::string_view text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    for (size_t i = 0, n = text.size(); i < n;) {
        if (p[i] < 0x80) {
            ++i;
        } else if (size_t len = Utf8Length(p + i, n - i)) {
            i += len;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace cli
