// The language server on any input: the stream as bytes (first byte even),
// or (odd) message bodies parted by \xFF\xFE, each framed as a client frames
// it. Besides the sanitizers: the server ends with status 0 or 1, and what
// it writes is framed messages only, each body JSON.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "lsp/json_value.h"
#include "lsp/server.h"

namespace {

std::string Framed(std::string_view body)
{
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

// Needs at least one byte, because it reads data[0] and takes size - 1; the entry point returns
// early on an empty input.
std::string Stream(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    if (!(data[0] & 1))
        return std::string(bytes);
    std::string out;
    // Separators part the bodies, so n of them make n + 1 messages, empty ones included:
    // "a\xFF\xFE" gives the body "a" and then one of length 0.
    for (size_t from = 0;;) {
        const size_t at = bytes.find("\xFF\xFE", from);
        out += Framed(bytes.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos)
            return out;
        from = at + 2;
    }
}

int MemoryFile(const std::string &text)
{
    const int fd = memfd_create("lsp", MFD_CLOEXEC);
    if (fd < 0)
        fuzzing::Fail("memfd_create");
    // write may take fewer bytes than it was offered, so it is repeated from where it stopped.
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            fuzzing::Fail("write to a memory file");
        done += static_cast<size_t>(n);
    }
    // Writing left the offset at the end, where a reader would see end of file at once.
    lseek(fd, 0, SEEK_SET);
    return fd;
}

std::string ReadAll(int fd)
{
    // The server wrote through this same descriptor, so its offset has to go back first.
    lseek(fd, 0, SEEK_SET);
    std::string text;
    char chunk[65536];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<size_t>(n));
    return text;
}

void CheckFramed(const std::string &out)
{
    const std::string head = "Content-Length: ";
    for (size_t at = 0; at < out.size();) {
        const size_t end = out.find("\r\n\r\n", at);
        if (out.compare(at, head.size(), head) != 0 || end == std::string::npos)
            fuzzing::Fail("the server wrote something that is no framed message", out.substr(at, 80));
        // The head matched and holds no line break, so end lies at or after the head's end and the
        // subtraction cannot wrap.
        const size_t length = std::stoul(out.substr(at + head.size(), end - at - head.size()));
        if (end + 4 + length > out.size())
            fuzzing::Fail("a message cut short");
        cli::lsp::JsonValue v;
        cli::lsp::JsonError e;
        if (!cli::lsp::ParseJson(std::string_view(out).substr(end + 4, length), v, e))
            fuzzing::Fail("the server wrote a body that is no JSON", e.what);
        // For "Content-Length: 2\r\n\r\n{}", end is 17 and the next message would start at 17 + 4
        // + 2 = 23, the size of the output, which ends the loop.
        at = end + 4 + length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int in = MemoryFile(Stream(data, size));
    const int out = MemoryFile("");
    const int status = cli::lsp::Server(in, out).Run();
    if (status != 0 && status != 1)
        fuzzing::Fail("the server's status is neither 0 nor 1", std::to_string(status));
    CheckFramed(ReadAll(out));
    // One process runs many inputs, and each opens two descriptors, which would run out if they
    // stayed open.
    close(in);
    close(out);
    return 0;
}
