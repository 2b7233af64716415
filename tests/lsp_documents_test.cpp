// The language server's documents: positions in either encoding, at line
// ends of every kind, past the end and inside characters, and the edits an
// editor sends.
#include <gtest/gtest.h>

#include <string>

#include "lsp/document_check.h"
#include "lsp/documents.h"

namespace {

using cli::lsp::Encoding;
using cli::lsp::OffsetOf;
using cli::lsp::PositionOf;
using cli::lsp::TextPosition;

struct PositionCase {
    const char *text;
    uint32_t line;
    uint32_t character;
    Encoding encoding;
    size_t offset;
};

TEST(LspDocuments, PositionsBecomeOffsets)
{
    const std::string text = "ab\ncd\r\nef\rg\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z\xFFq";
    const PositionCase kCases[] = {
        {"start", 0, 0, Encoding::Utf16, 0},
        {"in the first line", 0, 1, Encoding::Utf16, 1},
        {"past a line's end: its end", 0, 9, Encoding::Utf16, 2},
        {"after \\n", 1, 0, Encoding::Utf16, 3},
        {"after \\r\\n", 2, 0, Encoding::Utf16, 7},
        {"after a lone \\r", 3, 0, Encoding::Utf16, 10},
        {"after two bytes that are one character", 3, 2, Encoding::Utf16, 13},
        {"the same in bytes", 3, 3, Encoding::Utf8, 13},
        {"after three bytes", 3, 3, Encoding::Utf16, 16},
        {"after a character of two UTF-16 units", 3, 5, Encoding::Utf16, 20},
        {"inside it: its start", 3, 4, Encoding::Utf16, 16},
        {"inside it in bytes: its start", 3, 8, Encoding::Utf8, 16},
        {"a byte that begins no character counts one", 3, 7, Encoding::Utf16, 22},
        {"a line past the last: the end", 9, 0, Encoding::Utf16, text.size()},
    };
    for (const PositionCase &c : kCases)
        EXPECT_EQ(OffsetOf(text, {c.line, c.character}, c.encoding), c.offset) << c.text;
    // And back, from every character's start.
    for (Encoding e : {Encoding::Utf8, Encoding::Utf16})
        for (size_t offset : {0, 1, 2, 3, 5, 7, 9, 10, 11, 13, 16, 20, 21, 22, 23})
            EXPECT_EQ(OffsetOf(text, PositionOf(text, offset, e), e), offset) << offset;
    // Inside a line end: the line's end.
    const TextPosition inCrLf = PositionOf(text, 6, Encoding::Utf16);
    EXPECT_EQ(inCrLf.line, 1u);
    EXPECT_EQ(inCrLf.character, 2u);
}

TEST(LspDocuments, UrisAndPaths)
{
    using cli::lsp::PathOfUri;
    using cli::lsp::UriOfPath;
    EXPECT_EQ(PathOfUri("file:///w/a%20b/c%C3%A9.src"), "/w/a b/c\xC3\xA9.src");
    EXPECT_EQ(UriOfPath("/w/a b/c\xC3\xA9.src"), "file:///w/a%20b/c%C3%A9.src");
    EXPECT_EQ(PathOfUri("file:///w/100%25.src"), "/w/100%.src");
    EXPECT_EQ(PathOfUri("file:///w/bad%2"), "/w/bad%2");  // no escape: as written
    EXPECT_EQ(PathOfUri("untitled:Untitled-1"), "untitled:Untitled-1");
    for (const char *path : {"/w/x.src", "/tmp/a+b#c?.ch", "/\xFF\xFE.src"})
        EXPECT_EQ(PathOfUri(UriOfPath(path)), path) << path;
    // A relative name is taken from the current directory.
    const std::string relative = UriOfPath("inc/defs.ch");
    EXPECT_EQ(relative.rfind("file:///", 0), 0u) << relative;
    EXPECT_EQ(relative.substr(relative.size() - 12), "/inc/defs.ch");
}

TEST(LspDocuments, EditsAsEditorsSendThem)
{
    cli::lsp::Documents docs;
    const std::string uri = "file:///w/a.src";
    docs.Open(uri, "FUNCTION Main()\n   RETURN 1\n", 1);
    // Insert, replace across lines, delete: each range in the text as the
    // edits before it left it.
    ASSERT_TRUE(docs.Change(uri, {1, 11}, {1, 11}, " + 2", 2, Encoding::Utf16));
    EXPECT_EQ(docs.Find(uri)->text, "FUNCTION Main()\n   RETURN 1 + 2\n");
    ASSERT_TRUE(docs.Change(uri, {0, 9}, {1, 3}, "Start()\n", 3, Encoding::Utf16));
    EXPECT_EQ(docs.Find(uri)->text, "FUNCTION Start()\nRETURN 1 + 2\n");
    ASSERT_TRUE(docs.Change(uri, {1, 8}, {1, 99}, "", 4, Encoding::Utf16));
    EXPECT_EQ(docs.Find(uri)->text, "FUNCTION Start()\nRETURN 1\n");
    EXPECT_EQ(docs.Find(uri)->version, 4);
    // A range given backwards takes nothing away; past the end, it appends.
    ASSERT_TRUE(docs.Change(uri, {1, 6}, {1, 2}, "S", 5, Encoding::Utf16));
    EXPECT_EQ(docs.Find(uri)->text, "FUNCTION Start()\nRETURNS 1\n");
    ASSERT_TRUE(docs.Change(uri, {7, 0}, {7, 0}, "x", 6, Encoding::Utf8));
    EXPECT_EQ(docs.Find(uri)->text, "FUNCTION Start()\nRETURNS 1\nx");
    ASSERT_TRUE(docs.Replace(uri, "y := 1\n", 7));
    EXPECT_EQ(docs.Find(uri)->text, "y := 1\n");
    // A document that is not open.
    EXPECT_FALSE(docs.Change("file:///w/b.src", {0, 0}, {0, 0}, "x", 1, Encoding::Utf16));
    EXPECT_FALSE(docs.Replace("file:///w/b.src", "x", 1));
    docs.Close(uri);
    EXPECT_EQ(docs.Find(uri), nullptr);
}

}  // namespace
