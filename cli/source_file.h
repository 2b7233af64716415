// Reading a source file as the front end wants it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace cli {

// The name messages give the standard input ("-" as FILE).
inline constexpr const char *kStandardInputName = "<stdin>";

// A source text in one block of its own, with room for the line feed that
// reading may add.
class SourceText {
public:
    char *data() { return data_.get(); }
    size_t size() const { return size_; }

private:
    friend bool ReadSourceFile(const std::string &path, SourceText &text, std::string &reason);
    bool Grow(size_t capacity);
    bool ReadAll(int fd);
    void NormaliseLineEnds();

    std::unique_ptr<char[]> data_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// Reads path ("-": the standard input) into text, CRLF line ends turned
// into LF and a line feed added after a last line without one. A regular
// file is read with one read into a block of its size, and converted where
// it lies. On failure returns false with the system's reason in reason (a
// directory gives "Is a directory").
bool ReadSourceFile(const std::string &path, SourceText &text, std::string &reason);
// The same into a string (a copy of the block), for the standard input's
// text, which is kept for the files that name it.
bool ReadSourceFile(const std::string &path, std::string &text, std::string &reason);

}  // namespace cli
