// Reading a source file: POSIX reads of the whole file, so that every
// failure, a directory included, comes with the system's reason.
#include "source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace cli {

namespace {

// Appends everything fd holds to text; errno on failure.
bool ReadAll(int fd, std::string &text)
{
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return false;
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        text.reserve(static_cast<size_t>(st.st_size) + 1);
    char chunk[65536];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        text.append(chunk, static_cast<size_t>(n));
    }
}

// CRLF to LF in place, and a line feed after a last line without one:
// every statement ends with a line end.
void NormaliseLineEnds(std::string &text)
{
    size_t out = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        text[out++] = text[i];
    }
    text.resize(out);
    if (!text.empty() && text.back() != '\n')
        text += '\n';
}

}  // namespace

bool ReadSourceFile(const std::string &path, std::string &text, std::string &reason)
{
    text.clear();
    const bool standardInput = path == "-";
    int fd = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = fd >= 0 && ReadAll(fd, text);
    int error = errno;
    if (fd >= 0 && !standardInput)
        close(fd);
    if (ok && text.size() >= UINT32_MAX) {  // the front end takes a 32-bit length
        ok = false;
        error = EFBIG;
    }
    if (!ok) {
        reason = std::strerror(error);
        text.clear();
        return false;
    }
    NormaliseLineEnds(text);
    return true;
}

}  // namespace cli
