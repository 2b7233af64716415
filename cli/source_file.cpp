// Reading a source file: POSIX reads straight into the text's own block, so
// that every failure, a directory included, comes with the system's reason,
// and the text is neither copied nor held twice.
#include "source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

namespace cli {

namespace {

constexpr size_t kUnknownSizeStart = 64 * 1024;  // a pipe, the terminal

// CRLF to LF in place, from the first carriage return on: the text before
// it stays where it is, and every later piece moves down once.
size_t JoinCrlf(char *text, size_t size)
{
    char *end = text + size;
    char *cr = static_cast<char *>(std::memchr(text, '\r', size));
    if (!cr)
        return size;
    char *out = cr;
    for (char *from = cr; from < end;) {
        // A carriage return followed by a line feed goes; any other stays.
        if (*from == '\r' && from + 1 < end && from[1] == '\n')
            ++from;
        char *next = static_cast<char *>(std::memchr(from + 1, '\r', static_cast<size_t>(end - from - 1)));
        char *stop = next ? next : end;
        size_t n = static_cast<size_t>(stop - from);
        std::memmove(out, from, n);
        out += n;
        from = stop;
    }
    return static_cast<size_t>(out - text);
}

}  // namespace

bool SourceText::Grow(size_t capacity)
{
    if (capacity <= capacity_)
        return true;
    std::unique_ptr<char[]> block(new (std::nothrow) char[capacity]);
    if (!block) {
        errno = ENOMEM;
        return false;
    }
    if (size_)
        std::memcpy(block.get(), data_.get(), size_);
    data_ = std::move(block);
    capacity_ = capacity;
    return true;
}

// Everything fd holds into text; errno on failure. The block is sized from
// the file's size plus the line feed that may be added, so a regular file
// takes one read, and a read of one byte that finds its end.
bool SourceText::ReadAll(int fd)
{
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return false;
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    size_ = 0;
    const size_t expected = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    if (!Grow(expected ? expected + 1 : kUnknownSizeStart))
        return false;
    for (;;) {
        // One byte stays free for the line feed of an unterminated last
        // line. A full block (the whole file, or a file that grew) first
        // asks for one more byte: the end of the file needs no bigger one.
        const size_t room = capacity_ - 1 - size_;
        char more = 0;
        ssize_t n = room ? read(fd, data_.get() + size_, room) : read(fd, &more, 1);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        if (room) {
            size_ += static_cast<size_t>(n);
        } else {
            if (!Grow(2 * capacity_))
                return false;
            data_[size_++] = more;
        }
    }
}

// CRLF to LF in place, and a line feed after a last line without one:
// every statement ends with a line end.
void SourceText::NormaliseLineEnds()
{
    size_ = JoinCrlf(data_.get(), size_);
    if (size_ > 0 && data_[size_ - 1] != '\n')
        data_[size_++] = '\n';  // ReadAll kept the room
}

bool ReadSourceFile(const std::string &path, SourceText &text, std::string &reason)
{
    text.size_ = 0;
    const bool standardInput = path == "-";
    int fd = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = fd >= 0 && text.ReadAll(fd);
    int error = errno;
    if (fd >= 0 && !standardInput)
        close(fd);
    if (ok && text.size() >= UINT32_MAX) {  // the front end takes a 32-bit length
        ok = false;
        error = EFBIG;
    }
    if (!ok) {
        reason = std::strerror(error);
        text.size_ = 0;
        return false;
    }
    text.NormaliseLineEnds();
    return true;
}

bool ReadSourceFile(const std::string &path, std::string &text, std::string &reason)
{
    SourceText block;
    if (!ReadSourceFile(path, block, reason))
        return false;
    text.assign(block.data() ? block.data() : "", block.size());
    return true;
}

}  // namespace cli
