// Reading and writing framed messages on file descriptors.
#include "message_framing.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace cli::lsp {
namespace {

// Cuts the bytes of a file descriptor into messages, and writes messages in the same form. Next
// collects header lines through Line up to an empty one, then copies the body out of buffer_; both
// call Fill when they run short, and bytes that arrive beyond one message stay buffered for the
// next. start_ marks how much of buffer_ is used up.
constexpr size_t kChunk = 65536;
// A header line longer than this is no header of the protocol's.
constexpr size_t kMostHeaderLine = 4096;

// Setting bit 0x20 folds the case of ASCII letters: 'C' is 0x43 and becomes 0x63, which 'c' is
// already.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20))
            return false;
    return true;
}

// "Name: value" with the value a decimal number of at most 19 digits.
bool ContentLength(std::string_view line, uint64_t &length)
{
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || !SameName(line.substr(0, colon), "Content-Length"))
        return false;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    // Nineteen digits come to less than 10^19, and uint64_t holds up to about 1.8 * 10^19, so the
    // sum below cannot overflow.
    if (value.empty() || value.size() > 19)
        return false;
    length = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return false;
        length = length * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

}  // namespace

// Appends what one successful read gives, which may be less than the caller needs, so callers
// loop. A read broken off by a signal is tried again; any other error counts as the end of the
// input.
bool MessageReader::Fill()
{
    // Used bytes are dropped only when nothing unread is left, so the unread ones never have to be
    // moved.
    if (start_ > 0 && start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    char chunk[kChunk];
    for (;;) {
        const ssize_t n = read(fd_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buffer_.append(chunk, static_cast<size_t>(n));
        return true;
    }
}

bool MessageReader::Line(std::string &line)
{
    line.clear();
    for (;;) {
        const size_t end = buffer_.find('\n', start_);
        if (end != std::string::npos) {
            line.append(buffer_, start_, end - start_);
            start_ = end + 1;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
        // Only the first bytes of an overlong line are kept.
        if (line.size() < kMostHeaderLine)
            line.append(buffer_, start_, std::min(buffer_.size() - start_, kMostHeaderLine - line.size()));
        // Everything here has been looked at, and marking it used lets Fill empty the buffer
        // before it reads on.
        start_ = buffer_.size();
        if (!Fill())
            return false;
    }
}

// Moves start_ over the bytes without collecting them, so the memory used does not grow with the
// length announced.
bool MessageReader::Skip(uint64_t bytes)
{
    while (bytes > 0) {
        if (start_ == buffer_.size() && !Fill())
            return false;
        const uint64_t here = std::min<uint64_t>(bytes, buffer_.size() - start_);
        start_ += static_cast<size_t>(here);
        bytes -= here;
    }
    return true;
}

MessageReader::Status MessageReader::Next(std::string &body)
{
    body.clear();
    bool known = false;
    bool bad = false;
    bool header = false;  // a header line was read
    uint64_t length = 0;
    std::string line;
    for (;;) {
        if (!Line(line))
            return Status::End;
        if (line.empty()) {
            if (!header)
                continue;  // blank lines between messages
            break;
        }
        header = true;
        uint64_t value = 0;
        if (ContentLength(line, value)) {
            length = value;
            known = true;
        } else if (line.find(':') == std::string::npos || SameName(line.substr(0, line.find(':')), "Content-Length")) {
            bad = true;  // no header line, or a length that is no number
        }
    }
    if (!known || bad)
        return Status::BadHeader;
    // Tested before any of the body is awaited, so buffer_ never grows to hold a body above the
    // limit. The bytes are still consumed, which leaves the next call at the following header.
    if (length > most_)
        return Skip(length) ? Status::TooLarge : Status::End;
    while (buffer_.size() - start_ < length)
        if (!Fill())
            return Status::End;
    body.assign(buffer_, start_, static_cast<size_t>(length));
    start_ += static_cast<size_t>(length);
    // Frees the used bytes at once when no further message has begun to arrive.
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    return Status::Message;
}

// write may take only part of what it is given, so each part is cut by what went out and offered
// again until it is empty. The length counts bytes, not characters.
bool WriteMessage(int fd, std::string_view body)
{
    const std::string header = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    for (std::string_view part : {std::string_view(header), body}) {
        while (!part.empty()) {
            const ssize_t n = write(fd, part.data(), part.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            part.remove_prefix(static_cast<size_t>(n));
        }
    }
    return true;
}

}  // namespace cli::lsp
