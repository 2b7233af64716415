// Reading a source file: POSIX reads straight into the text's own block, so
// that every failure, a directory included, comes with the system's reason,
// the text is neither copied nor held twice, and no more than the size limit
// is ever read.
#include "source_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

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

SourceText &SourceText::operator=(SourceText &&other) noexcept
{
    if (this != &other) {
        Release();
        block_ = std::exchange(other.block_, nullptr);
        start_ = std::exchange(other.start_, 0);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void SourceText::Release()
{
    if (block_)
        munmap(block_, capacity_);
    block_ = nullptr;
    start_ = size_ = capacity_ = 0;
}

// errno ENOMEM when there is no room.
bool SourceText::Grow(size_t capacity)
{
    if (capacity <= capacity_)
        return true;
    void *block = block_ ? mremap(block_, capacity_, capacity, MREMAP_MAYMOVE)
                         : mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return false;
    block_ = static_cast<char *>(block);
    capacity_ = capacity;
    return true;
}

// Everything fd holds into text, at most limit bytes; errno on failure,
// EFBIG when there is more. The block is sized from the file's size plus the
// line feed that may be added, so a regular file takes one read, and a read
// of one byte that finds its end; a regular file over the limit is refused
// by its size, anything else once limit + 1 bytes have come.
bool SourceText::ReadAll(int fd, uint64_t limit)
{
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return false;
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    start_ = size_ = 0;
    const bool regular = S_ISREG(st.st_mode);
    if (regular && static_cast<uint64_t>(st.st_size) > limit) {
        errno = EFBIG;
        return false;
    }
    // Room for limit + 1 bytes, which shows there are too many, and the
    // line feed.
    const size_t most = static_cast<size_t>(limit) + 2;
    const size_t expected = regular && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    if (!Grow(expected ? expected + 1 : std::min(kUnknownSizeStart, most)))
        return false;
    for (;;) {
        // One byte stays free for the line feed of an unterminated last
        // line. A full block (the whole file, or a file that grew) first
        // asks for one more byte: the end of the file needs no bigger one.
        const size_t room = capacity_ - 1 - size_;
        char more = 0;
        ssize_t n = room ? read(fd, block_ + size_, room) : read(fd, &more, 1);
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
            if (!Grow(std::min(2 * capacity_, most)))
                return false;
            block_[size_++] = more;
        }
        if (size_ > limit) {
            errno = EFBIG;
            return false;
        }
    }
}

// Past the byte-order mark, CRLF to LF in place, and a line feed after a
// last line without one: every statement ends with a line end.
void SourceText::NormaliseLineEnds()
{
    start_ = lyntext::ByteOrderMarkLength({block_, size_});
    size_ = start_ + JoinCrlf(block_ + start_, size_ - start_);
    if (size_ > start_ && block_[size_ - 1] != '\n')
        block_[size_++] = '\n';  // ReadAll kept the room
}

bool ReadSourceFile(const std::string &path, SourceText &text, std::string &reason, uint64_t limit)
{
    // The front end takes a 32-bit length, the line feed added included.
    limit = std::min<uint64_t>(limit, UINT32_MAX - 2);
    text.start_ = text.size_ = 0;
    const bool standardInput = path == "-";
    int fd = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = fd >= 0 && text.ReadAll(fd, limit);
    int error = errno;
    if (fd >= 0 && !standardInput)
        close(fd);
    if (!ok) {
        reason = error == EFBIG ? lyntext::FileTooLargeReason(limit) : std::strerror(error);
        text.start_ = text.size_ = 0;
        return false;
    }
    text.NormaliseLineEnds();
    return true;
}

bool ReadSourceFile(const std::string &path, std::string &text, std::string &reason, uint64_t limit)
{
    SourceText block;
    if (!ReadSourceFile(path, block, reason, limit))
        return false;
    text.assign(block.data() ? block.data() : "", block.size());
    return true;
}

}  // namespace cli
