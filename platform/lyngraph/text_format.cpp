// Quoting, numbers and operator symbols for the printers.
#include "text_format.h"

#include <charconv>
#include <cstring>

namespace lyngraph {
namespace {

// Appends the small pieces that printed graphs are made of to a string the caller owns: quoted
// texts, numbers, and the names of operators, kinds and flags. What the string already holds
// stays, so calls can follow one another to build up a line. The three quoting functions all write
// null for a null pointer but escape differently, as C, JSON and DOT need. No state is kept
// between calls.
const char kHex[] = "0123456789ABCDEF";

void AppendHexByte(std::string &out, const char *prefix, unsigned char c)
{
    out += prefix;
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}

// Length of the well-formed UTF-8 sequence at p, or 0.
size_t Utf8Length(const unsigned char *p)
{
    // A NUL is no continuation byte and the && chains stop at the first mismatch, so a sequence
    // cut short by the end of the text is refused without reading past its NUL.
    auto follows = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    unsigned char c = p[0];
    // C0 and C1 are not accepted as lead bytes: they could only begin overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF)
        return follows(p[1]) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // After E0 the second byte must be A0 or more, or the form would be overlong; after ED it
        // stops at 9F, which keeps out the surrogates U+D800 to U+DFFF.
        unsigned char low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        return p[1] >= low && p[1] <= high && follows(p[2]) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // F0 90 begins U+10000, and F4 8F holds the last code point, U+10FFFF.
        unsigned char low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        return p[1] >= low && p[1] <= high && follows(p[2]) && follows(p[3]) ? 4 : 0;
    }
    return 0;
}

struct CEscape {
    char c;
    const char *text;
};
constexpr CEscape kCEscapes[] = {{'"', "\\\""}, {'\\', "\\\\"}, {'\n', "\\n"}, {'\r', "\\r"}, {'\t', "\\t"}};

struct OperatorName {
    int code;
    const char *symbol;
};
// Codes below 128 are the symbol's own ASCII value. Codes can share a symbol: 45 and 371 both give
// "-", so a symbol does not identify its code.
constexpr OperatorName kOperators[] = {
    {36, "$"},     {37, "%"},     {42, "*"},    {43, "+"},    {45, "-"},    {47, "/"},
    {60, "<"},     {62, ">"},     {335, "**"},  {344, "=="},  {345, ".AND."}, {346, ".OR."},
    {347, ".NOT."}, {348, "="},   {349, "!="},  {350, "<="},  {351, ">="},  {357, ":="},
    {360, "+="},   {361, "-="},   {362, "**="}, {363, "*="},  {364, "/="},  {365, "%="},
    {370, "+"},    {371, "-"},    {384, "#"},
};

}  // namespace

void AppendQuoted(std::string &out, const char *text)
{
    if (!text) {
        out += "null";
        return;
    }
    out += '"';
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        const CEscape *escape = nullptr;
        for (const CEscape &e : kCEscapes)
            if (e.c == static_cast<char>(*p))
                escape = &e;
        if (escape)
            out += escape->text;
        else if (*p < 0x20 || *p == 0x7F)
            AppendHexByte(out, "\\x", *p);
        else
            out += static_cast<char>(*p);
    }
    out += '"';
}

void AppendJsonString(std::string &out, const char *text)
{
    if (!text) {
        out += "null";
        return;
    }
    out += '"';
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    while (*p) {
        unsigned char c = *p;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++p;
        } else if (c < 0x20 || c == 0x7F) {
            AppendHexByte(out, "\\u00", c);
            ++p;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++p;
        } else if (size_t n = Utf8Length(p)) {
            out.append(reinterpret_cast<const char *>(p), n);
            p += n;
        } else {
            AppendHexByte(out, "\\u00", c);  // a single-byte character set's letter
            ++p;
        }
    }
    out += '"';
}

void AppendDotText(std::string &out, const char *text, size_t maxBytes)
{
    if (!text) {
        out += "null";
        return;
    }
    // The label has quotes of its own, so the ones around the text are escaped. maxBytes counts
    // bytes of the source text; escapes can make the output longer.
    out += "\\\"";
    size_t length = std::strlen(text);
    for (size_t i = 0; i < length && i < maxBytes; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\')
            out += c == '"' ? "\\\"" : "\\\\";
        else if (c < 0x20 || c >= 0x7F)
            out += '?';  // labels stay plain ASCII
        else
            out += static_cast<char>(c);
    }
    if (length > maxBytes)
        out += "...";
    out += "\\\"";
}

void AppendDouble(std::string &out, double value)
{
    char buffer[64];
    // to_chars writes no NUL, so result.ptr is what marks the end of the digits.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendNumber(std::string &out, long long value)
{
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendUnsigned(std::string &out, unsigned long long value)
{
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

const char *OperatorSymbol(intptr_t code)
{
    for (const OperatorName &op : kOperators)
        if (op.code == code)
            return op.symbol;
    return nullptr;
}

bool AppendFlagNames(std::string &out, unsigned kind, uint32_t flags)
{
    if (SgraphKindInfo(kind).flags == SFLAGS_NONE || flags == 0)
        return false;
    out += SgraphFlagText(kind, flags);
    return true;
}

void AppendKindName(std::string &out, unsigned kind)
{
    if (const char *name = SgraphKindInfo(kind).name) {
        out += name;
    } else {
        out += "kind_";
        AppendUnsigned(out, kind);
    }
}

}  // namespace lyngraph
