// Reading a source file as the front end wants it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <string>

#include "source_reading.h"

namespace cli {

// The name messages give the standard input ("-" as FILE).
inline constexpr const char *kStandardInputName = "<stdin>";

// A source text in one block of its own (a mapping of the process's, which
// grows where it lies: a pipe of unknown length is never copied), with room
// for the line feed that reading may add; a byte-order mark before the text
// stays in the block, outside it.
class SourceText {
public:
    SourceText() = default;
    SourceText(SourceText &&other) noexcept { *this = std::move(other); }
    SourceText &operator=(SourceText &&other) noexcept;
    ~SourceText() { Release(); }

    char *data() { return block_ ? block_ + start_ : nullptr; }
    size_t size() const { return size_ - start_; }

private:
    friend bool ReadSourceFile(const std::string &path, SourceText &text, std::string &reason, uint64_t limit);
    bool Grow(size_t capacity);
    void Release();
    bool ReadAll(int fd, uint64_t limit);
    void NormaliseLineEnds();

    char *block_ = nullptr;
    size_t start_ = 0;  // after the byte-order mark
    size_t size_ = 0;   // from the start of the block
    size_t capacity_ = 0;
};

// Reads path ("-": the standard input) into text, without a UTF-8
// byte-order mark at its start, CRLF line ends turned into LF and a line
// feed added after a last line without one. A regular file is read with one
// read into a block of its size, and converted where it lies; one larger
// than limit bytes is refused without being read, and any other file (a
// pipe, a device) as soon as more than limit bytes have come. On failure
// returns false with the reason in reason: the system's (a directory gives
// "Is a directory"), or lyntext::FileTooLargeReason(limit).
bool ReadSourceFile(const std::string &path, SourceText &text, std::string &reason,
                    uint64_t limit = lyntext::kDefaultMaxFileSize);
// The same into a string (a copy of the block), for the standard input's
// text, which is kept for the files that name it.
bool ReadSourceFile(const std::string &path, std::string &text, std::string &reason,
                    uint64_t limit = lyntext::kDefaultMaxFileSize);

}  // namespace cli
