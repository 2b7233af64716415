// The documents an editor has open: their text as the edits made it, and
// the protocol's positions (line, and character in UTF-16 code units or in
// UTF-8 bytes, as initialize agreed) turned into byte offsets and back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace cli::lsp {

enum class Encoding { Utf8, Utf16 };

struct TextPosition {
    uint32_t line;
    uint32_t character;
};

// Lines end at "\n", "\r\n" or "\r". A character past its line's end is
// the end of the line (before its line end), a line past the last is the
// end of the text; a position inside a character is that character's start.
size_t OffsetOf(std::string_view text, TextPosition at, Encoding encoding);
TextPosition PositionOf(std::string_view text, size_t offset, Encoding encoding);

struct Document {
    std::string text;
    int64_t version = 0;
};

class Documents {
public:
    void Open(const std::string &uri, std::string text, int64_t version);
    // Replaces [from, to) (a range of positions) with text; false when the
    // document is not open.
    bool Change(const std::string &uri, TextPosition from, TextPosition to, std::string_view text, int64_t version,
                Encoding encoding);
    // Replaces the whole text; false when it is not open.
    bool Replace(const std::string &uri, std::string text, int64_t version);
    void Close(const std::string &uri) { open_.erase(uri); }
    const Document *Find(const std::string &uri) const;

private:
    std::map<std::string, Document> open_;
};

}  // namespace cli::lsp
