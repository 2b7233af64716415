// The language server's JSON: what it reads back as it was written, what it
// refuses and where, and the limits that keep any input harmless.
#include <gtest/gtest.h>

#include <string>

#include "lsp/json_value.h"

namespace {

using cli::lsp::JsonError;
using cli::lsp::JsonValue;
using cli::lsp::ParseJson;
using cli::lsp::WriteJson;

// Read, then written again: the same text (members in order, numbers as
// written, strings in their shortest escaping).
TEST(LspJson, WhatIsReadIsWrittenBackAsItCame)
{
    const char *const kTexts[] = {
        "null", "true", "false", "0", "-0", "12", "-3.25e+10", "1E5", "\"\"", "\"a\\\"b\\\\c\"", "[]", "{}",
        "[1,[2,[3]],{\"a\":null}]",
        "{\"jsonrpc\":\"2.0\",\"id\":12345678901234567890,\"method\":\"initialize\",\"params\":{\"rootUri\":null}}",
    };
    for (const char *text : kTexts) {
        JsonValue v;
        JsonError e;
        ASSERT_TRUE(ParseJson(text, v, e)) << text << ": " << e.what << " at " << e.offset;
        EXPECT_EQ(WriteJson(v), text);
    }
}

TEST(LspJson, StringsAreDecodedToUtf8)
{
    struct Case {
        const char *json;
        std::string text;
    };
    const Case kCases[] = {
        {"\"\\n\\t\\/\\b\\f\\r\"", "\n\t/\b\f\r"},
        {"\"\\u00e9\\u20AC\"", "\xC3\xA9\xE2\x82\xAC"},
        {"\"\\ud83d\\ude00\"", "\xF0\x9F\x98\x80"},           // a surrogate pair
        {"\"\\ud83dx\"", "\xEF\xBF\xBDx"},                       // a lone high surrogate
        {"\"\\ude00\"", "\xEF\xBF\xBD"},                          // a lone low one
        {"\"caf\xC3\xA9 \xFF\"", "caf\xC3\xA9 \xFF"},             // bytes kept as they come
    };
    for (const Case &c : kCases) {
        JsonValue v;
        JsonError e;
        ASSERT_TRUE(ParseJson(c.json, v, e)) << c.json << ": " << e.what;
        EXPECT_EQ(v.Text(), c.text) << c.json;
    }
}

TEST(LspJson, TextThatIsNoJsonIsRefusedWhereItStops)
{
    struct Case {
        const char *json;
        size_t offset;
    };
    const Case kCases[] = {
        {"", 0},           {"  ", 2},          {"nul", 0},         {"[1,]", 3},        {"{\"a\" 1}", 5},
        {"{\"a\":1,}", 7}, {"{a:1}", 1},       {"01", 1},          {"1.", 2},          {"1e", 2},
        {"-", 1},          {"\"abc", 4},       {"\"a\nb\"", 2},    {"\"\\x\"", 2},     {"\"\\u12G4\"", 5},
        {"[1] 2", 4},      {"{\"a\":[}", 6},   {"+1", 0},          {"'a'", 0},         {"[1 2]", 3},
    };
    for (const Case &c : kCases) {
        JsonValue v;
        JsonError e;
        EXPECT_FALSE(ParseJson(c.json, v, e)) << c.json;
        EXPECT_EQ(e.offset, c.offset) << c.json << ": " << e.what;
        EXPECT_FALSE(e.what.empty()) << c.json;
    }
}

TEST(LspJson, NestingIsBounded)
{
    JsonValue v;
    JsonError e;
    const size_t most = cli::lsp::kMostJsonDepth;
    EXPECT_TRUE(ParseJson(std::string(most, '[') + std::string(most, ']'), v, e)) << e.what;
    EXPECT_FALSE(ParseJson(std::string(most + 1, '[') + std::string(most + 1, ']'), v, e));
    EXPECT_EQ(e.offset, most);
    // Far deeper than the stack would take: refused, not a crash.
    EXPECT_FALSE(ParseJson(std::string(1000000, '['), v, e));
    EXPECT_FALSE(ParseJson(std::string(500000, '{') , v, e));
}

TEST(LspJson, MembersAndIds)
{
    JsonValue v;
    JsonError e;
    ASSERT_TRUE(ParseJson("{\"id\":7,\"a\":1,\"a\":\"two\",\"big\":1e400,\"frac\":1.5}", v, e)) << e.what;
    int64_t id = 0;
    ASSERT_NE(v.Find("id"), nullptr);
    EXPECT_TRUE(v.Find("id")->AsInteger(id));
    EXPECT_EQ(id, 7);
    EXPECT_EQ(v.Find("a")->Text(), "two");  // the last of a name
    EXPECT_FALSE(v.Find("big")->AsInteger(id));
    EXPECT_FALSE(v.Find("frac")->AsInteger(id));
    EXPECT_EQ(v.Find("none"), nullptr);

    JsonValue built = JsonValue::Object();
    built.Set("jsonrpc", JsonValue::String("2.0"));
    built.Set("id", *v.Find("id"));
    JsonValue &items = built.Set("result", JsonValue::Array());
    items.Push(JsonValue::Bool(true));
    items.Push(JsonValue());
    items.Push(JsonValue::Number(-42));
    built.Set("jsonrpc", JsonValue::String("2.0 again"));  // replaces, in its place
    EXPECT_EQ(WriteJson(built), "{\"jsonrpc\":\"2.0 again\",\"id\":7,\"result\":[true,null,-42]}");
}

}  // namespace
