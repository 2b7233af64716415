// JSON values as the language server reads and writes them: a parser that
// takes any input without failing on it (strict RFC 8259, nesting bounded,
// every error with its offset) and a writer. Objects keep their members in
// order; a number keeps its text, so that a request's id goes back as it
// came.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cli::lsp {

class JsonValue {
public:
    enum class Kind : uint8_t { Null, Bool, Number, String, Array, Object };

    JsonValue() = default;
    static JsonValue Bool(bool on);
    static JsonValue Number(int64_t n);
    static JsonValue NumberText(std::string text);  // a number as written (valid JSON)
    static JsonValue String(std::string text);
    static JsonValue Array();
    static JsonValue Object();

    Kind kind() const { return kind_; }
    bool Is(Kind k) const { return kind_ == k; }
    bool AsBool() const { return kind_ == Kind::Bool && bool_; }
    // The number's text (a Number) or the string (a String); empty otherwise.
    const std::string &Text() const { return text_; }
    // Whether the number is an integer that fits, and which.
    bool AsInteger(int64_t &out) const;
    const std::vector<JsonValue> &Items() const { return items_; }
    const std::vector<std::pair<std::string, JsonValue>> &Members() const { return members_; }
    // The member of that name (the last, when there are several), or null.
    const JsonValue *Find(std::string_view name) const;

    // Building: a member (replacing one of that name) or an item, returned.
    JsonValue &Set(std::string name, JsonValue value);
    JsonValue &Push(JsonValue value);

private:
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    std::string text_;
    std::vector<JsonValue> items_;
    std::vector<std::pair<std::string, JsonValue>> members_;
};

struct JsonError {
    size_t offset = 0;  // of the byte where the text stops being JSON
    std::string what;
};

// Arrays and objects nested deeper than this are an error.
constexpr size_t kMostJsonDepth = 256;

bool ParseJson(std::string_view text, JsonValue &out, JsonError &error);
std::string WriteJson(const JsonValue &value);

}  // namespace cli::lsp
