// Positions counted over a line's UTF-8: a character of four bytes is two
// UTF-16 code units, any other one; a byte that begins no character is a
// character of its own.
#include "lsp/documents.h"

#include <algorithm>

namespace cli::lsp {
namespace {

// The length of the UTF-8 character at text[at] (1 for a byte that begins
// none, or one cut short).
size_t CharacterLength(std::string_view text, size_t at)
{
    const auto c = static_cast<unsigned char>(text[at]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (at + n > text.size())
        return 1;
    for (size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return 1;
    return n;
}

size_t Units(size_t length, Encoding encoding)
{
    return encoding == Encoding::Utf8 ? length : length == 4 ? 2 : 1;
}

// The end of the line that begins at `from` (before its line end).
size_t LineEnd(std::string_view text, size_t from)
{
    const size_t end = text.find_first_of("\r\n", from);
    return end == std::string_view::npos ? text.size() : end;
}

// Past the line end at `at` (which LineEnd found).
size_t NextLine(std::string_view text, size_t at)
{
    if (at >= text.size())
        return at;
    return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? at + 2 : at + 1;
}

}  // namespace

size_t OffsetOf(std::string_view text, TextPosition at, Encoding encoding)
{
    size_t start = 0;
    for (uint32_t line = 0; line < at.line; ++line) {
        const size_t end = LineEnd(text, start);
        if (end >= text.size())
            return text.size();
        start = NextLine(text, end);
    }
    const size_t end = LineEnd(text, start);
    size_t offset = start;
    for (size_t units = 0; offset < end;) {
        const size_t length = CharacterLength(text, offset);
        if (units + Units(length, encoding) > at.character)
            break;
        units += Units(length, encoding);
        offset += length;
    }
    return offset;
}

TextPosition PositionOf(std::string_view text, size_t offset, Encoding encoding)
{
    offset = std::min(offset, text.size());
    TextPosition at{0, 0};
    size_t start = 0;
    for (;;) {
        const size_t end = LineEnd(text, start);
        if (offset <= end || end >= text.size())
            break;
        const size_t next = NextLine(text, end);
        if (offset < next) {  // inside a line end: the line's end
            offset = end;
            break;
        }
        start = next;
        ++at.line;
    }
    for (size_t i = start; i < offset;) {
        const size_t length = CharacterLength(text, i);
        if (i + length > offset)
            break;
        at.character += static_cast<uint32_t>(Units(length, encoding));
        i += length;
    }
    return at;
}

void Documents::Open(const std::string &uri, std::string text, int64_t version)
{
    open_[uri] = {std::move(text), version};
}

bool Documents::Change(const std::string &uri, TextPosition from, TextPosition to, std::string_view text,
                       int64_t version, Encoding encoding)
{
    auto it = open_.find(uri);
    if (it == open_.end())
        return false;
    std::string &doc = it->second.text;
    const size_t start = OffsetOf(doc, from, encoding);
    const size_t end = std::max(start, OffsetOf(doc, to, encoding));
    doc.replace(start, end - start, text);
    it->second.version = version;
    return true;
}

bool Documents::Replace(const std::string &uri, std::string text, int64_t version)
{
    auto it = open_.find(uri);
    if (it == open_.end())
        return false;
    it->second = {std::move(text), version};
    return true;
}

const Document *Documents::Find(const std::string &uri) const
{
    auto it = open_.find(uri);
    return it == open_.end() ? nullptr : &it->second;
}

}  // namespace cli::lsp
