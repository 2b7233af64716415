// The base protocol's framing: each message a header of "Name: value"
// lines ended by an empty line (CRLF; a bare LF is taken too), whose
// Content-Length gives the length of the body that follows. A body longer
// than the reader takes is skipped as it comes, never kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cli::lsp {

constexpr uint64_t kMostMessageBytes = uint64_t{64} << 20;

class MessageReader {
public:
    explicit MessageReader(int fd, uint64_t mostBytes = kMostMessageBytes) : fd_(fd), most_(mostBytes) {}

    enum class Status {
        Message,    // body holds it
        End,        // the input ended (inside a message too)
        TooLarge,   // its body was longer than the most taken: skipped
        BadHeader,  // a header with no Content-Length, or one not a number: skipped
    };
    Status Next(std::string &body);

private:
    bool Fill();                       // more bytes; false at the input's end
    bool Line(std::string &line);      // a header line, without its line end
    bool Skip(uint64_t bytes);         // false when the input ends first

    int fd_;
    uint64_t most_;
    std::string buffer_;
    size_t start_ = 0;  // what is read of buffer_
};

// Writes one message with its header; false when the output is gone.
bool WriteMessage(int fd, std::string_view body);

}  // namespace cli::lsp
