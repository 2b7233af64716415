// The language server's framing: messages read from a pipe as a client
// writes them, and what it makes of a header or a body it cannot take.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "lsp/message_framing.h"

namespace {

using cli::lsp::MessageReader;
using Status = MessageReader::Status;

// What a reader taking at most `most` bytes reads from a pipe the bytes are
// written into (from a thread of their own, so that any size fits), as
// "M:body", "large", "bad", and "end" at the end.
std::vector<std::string> ReadAll(const std::string &bytes, uint64_t most = cli::lsp::kMostMessageBytes)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {"no pipe"};
    std::thread writer([&] {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(fds[1], bytes.data() + done, std::min<size_t>(bytes.size() - done, 7919));
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        close(fds[1]);
    });
    std::vector<std::string> got;
    MessageReader reader(fds[0], most);
    for (std::string body;;) {
        const Status s = reader.Next(body);
        if (s == Status::End) {
            got.push_back("end");
            break;
        }
        got.push_back(s == Status::Message ? "M:" + body : s == Status::TooLarge ? "large" : "bad");
    }
    writer.join();
    close(fds[0]);
    return got;
}

std::string Framed(const std::string &body) { return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body; }

TEST(LspFraming, MessagesAsClientsWriteThem)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(ReadAll(Framed("{}") + Framed("[1,2]")), (V{"M:{}", "M:[1,2]", "end"}));
    EXPECT_EQ(ReadAll("content-length:  3 \nContent-Type: application/vscode-jsonrpc; charset=utf-8\n\nabc"),
              (V{"M:abc", "end"}));
    EXPECT_EQ(ReadAll(Framed("")), (V{"M:", "end"}));
    EXPECT_EQ(ReadAll(""), (V{"end"}));
    const std::string big(3 << 20, 'x');  // larger than the pipe and the reader's chunks
    EXPECT_EQ(ReadAll(Framed(big) + Framed("ok")), (V{"M:" + big, "M:ok", "end"}));
}

TEST(LspFraming, WhatCannotBeTakenIsSkipped)
{
    using V = std::vector<std::string>;
    // A body over the most is skipped unread; the next message is read.
    EXPECT_EQ(ReadAll(Framed(std::string(40, 'y')) + Framed("ok"), 16), (V{"large", "M:ok", "end"}));
    // One that claims more than the input holds: read to its end, not kept.
    EXPECT_EQ(ReadAll("Content-Length: 99999999999999999\r\n\r\nshort", 16), (V{"end"}));
    // Headers without a length, or with one that is no number.
    EXPECT_EQ(ReadAll("Content-Type: x\r\n\r\n" + Framed("ok")), (V{"bad", "M:ok", "end"}));
    EXPECT_EQ(ReadAll("Content-Length: -3\r\n\r\n" + Framed("ok")), (V{"bad", "M:ok", "end"}));
    EXPECT_EQ(ReadAll("Content-Length: 12345678901234567890\r\n\r\n" + Framed("ok")), (V{"bad", "M:ok", "end"}));
    EXPECT_EQ(ReadAll("garbage\r\n\r\n" + Framed("ok")), (V{"bad", "M:ok", "end"}));
    // An overlong header line costs no more than its first bytes.
    EXPECT_EQ(ReadAll("X-Long: " + std::string(1 << 20, 'z') + "\r\n" + "Content-Length: 2\r\n\r\nok"),
              (V{"M:ok", "end"}));
    // The input ends inside a header or a body.
    EXPECT_EQ(ReadAll("Content-Length: 10\r\n"), (V{"end"}));
    EXPECT_EQ(ReadAll("Content-Length: 10\r\n\r\nabc"), (V{"end"}));
    // NUL bytes are a body's like any other.
    EXPECT_EQ(ReadAll(Framed(std::string("a\0b", 3))), (V{"M:" + std::string("a\0b", 3), "end"}));
}

TEST(LspFraming, WrittenMessagesReadBack)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_TRUE(cli::lsp::WriteMessage(fds[1], "{\"id\":1}"));
    ASSERT_TRUE(cli::lsp::WriteMessage(fds[1], ""));
    close(fds[1]);
    MessageReader reader(fds[0]);
    std::string body;
    EXPECT_EQ(reader.Next(body), Status::Message);
    EXPECT_EQ(body, "{\"id\":1}");
    EXPECT_EQ(reader.Next(body), Status::Message);
    EXPECT_EQ(body, "");
    EXPECT_EQ(reader.Next(body), Status::End);
    close(fds[0]);
}

}  // namespace
