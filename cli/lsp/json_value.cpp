// The JSON reader: a recursive descent over the grammar of RFC 8259, its
// depth bounded; strings decoded to UTF-8 (an escaped lone surrogate
// becomes U+FFFD), other bytes kept as they come.
#include "json_value.h"

#include <charconv>

#include "json_text.h"

namespace cli::lsp {

// Builds, searches, parses and writes JSON values. ParseJson gives the text to a Reader, whose one
// cursor pos_ is shared by Value, Object, Array, String and Number as they call one another; the
// first error is stored with the cursor's offset, and false then travels back up through the whole
// descent. WriteJson walks a value the other way and appends to one string. A number stays text
// between the two, and AsInteger converts it only when asked.
JsonValue JsonValue::Bool(bool on)
{
    JsonValue v;
    v.kind_ = Kind::Bool;
    v.bool_ = on;
    return v;
}

// Goes through the decimal text, so that a number built here is stored the same way as a parsed
// one: Number(2) holds "2".
JsonValue JsonValue::Number(int64_t n) { return NumberText(std::to_string(n)); }

// The text is not checked here and Write puts it out as it stands, so the caller must pass a valid
// JSON number. Reader passes only a span that its number grammar has matched.
JsonValue JsonValue::NumberText(std::string text)
{
    JsonValue v;
    v.kind_ = Kind::Number;
    v.text_ = std::move(text);
    return v;
}

JsonValue JsonValue::String(std::string text)
{
    JsonValue v;
    v.kind_ = Kind::String;
    v.text_ = std::move(text);
    return v;
}

JsonValue JsonValue::Array()
{
    JsonValue v;
    v.kind_ = Kind::Array;
    return v;
}

JsonValue JsonValue::Object()
{
    JsonValue v;
    v.kind_ = Kind::Object;
    return v;
}

// The whole text must be consumed: "12" gives 12, while "1.0" and "1e3" stop at the '.' and the
// 'e' and are refused although their values are whole. A number outside int64_t is refused too.
// out may have been written even when the result is false ("1.5" leaves 1 in it), so test the
// result before using it.
bool JsonValue::AsInteger(int64_t &out) const
{
    if (kind_ != Kind::Number)
        return false;
    const char *end = text_.data() + text_.size();
    auto [at, error] = std::from_chars(text_.data(), end, out);
    return error == std::errc() && at == end;
}

// A parsed value that is no object has no members, so the answer is null and callers can look up a
// name before testing the kind. The pointer leads into members_: a later Set on the same object
// may invalidate it.
const JsonValue *JsonValue::Find(std::string_view name) const
{
    for (auto it = members_.rbegin(); it != members_.rend(); ++it)
        if (it->first == name)
            return &it->second;
    return nullptr;
}

// A name that is there already keeps its place and gets the new value: parsing {"a":1,"b":2,"a":3}
// leaves a = 3 ahead of b = 2. The reference returned leads into members_, so adding another
// member to the same object may invalidate it; finish a nested object before adding its next
// sibling.
JsonValue &JsonValue::Set(std::string name, JsonValue value)
{
    for (auto &[key, member] : members_)
        if (key == name)
            return member = std::move(value);
    return members_.emplace_back(std::move(name), std::move(value)).second;
}

JsonValue &JsonValue::Push(JsonValue value) { return items_.emplace_back(std::move(value)); }

namespace {

// Works on a borrowed text and a borrowed error, which must both outlive it. A parsing method that
// returns true has left pos_ just past what it read; one that returns false has recorded the error
// already, so its caller only passes the false on.
class Reader {
public:
    Reader(std::string_view text, JsonError &error) : text_(text), error_(error) {}

    // Blanks alone may follow the value: "1 2" is an error at offset 2.
    bool Document(JsonValue &out)
    {
        Blanks();
        if (!Value(out, 0))
            return false;
        Blanks();
        return pos_ == text_.size() || Fail("text after the value");
    }

private:
    // Returns false so that a caller can record the error and leave in one statement. The offset
    // is wherever pos_ stands, which is why some callers step back first.
    bool Fail(const char *what)
    {
        error_ = {pos_, what};
        return false;
    }
    void Blanks()
    {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }
    // pos_ moves only on a full match, so "nul" is reported at its first byte. What follows the
    // word is left to the caller: in "truex" the word is taken and Document then fails on the "x".
    bool Word(std::string_view word)
    {
        if (text_.substr(pos_, word.size()) != word)
            return Fail("not a value");
        pos_ += word.size();
        return true;
    }

    // The first byte alone picks the rule, so blanks must be skipped before the call; one left
    // here would go to Number and fail. depth is the number of containers around this value, and
    // only '{' and '[' add to it.
    bool Value(JsonValue &out, size_t depth)
    {
        if (pos_ >= text_.size())
            return Fail("end of text where a value should be");
        switch (text_[pos_]) {
        case '{':
            return Object(out, depth + 1);
        case '[':
            return Array(out, depth + 1);
        case '"':
            out = JsonValue::String("");
            return String(out);
        case 't':
            out = JsonValue::Bool(true);
            return Word("true");
        case 'f':
            out = JsonValue::Bool(false);
            return Word("false");
        case 'n':
            out = JsonValue();
            return Word("null");
        default:
            return Number(out);
        }
    }

    bool Object(JsonValue &out, size_t depth)
    {
        // Tested before anything inside is read, which bounds the recursion whatever the input:
        // 256 levels are taken, and the 257th is an error at its opening bracket.
        if (depth > kMostJsonDepth)
            return Fail("nested too deep");
        out = JsonValue::Object();
        ++pos_;
        Blanks();
        // The empty object is settled here because the loop wants a name on every turn; that is
        // also what refuses the trailing comma in {"a":1,}.
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            Blanks();
            if (pos_ >= text_.size() || text_[pos_] != '"')
                return Fail("a member's name must be a string");
            // String fills a JsonValue, so a name is read like any other string and its escapes
            // are decoded before Set compares it with the earlier names.
            JsonValue name = JsonValue::String("");
            if (!String(name))
                return false;
            Blanks();
            if (pos_ >= text_.size() || text_[pos_] != ':')
                return Fail("':' expected after a member's name");
            ++pos_;
            Blanks();
            JsonValue value;
            if (!Value(value, depth))
                return false;
            out.Set(name.Text(), std::move(value));
            Blanks();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == '}') {
                ++pos_;
                return true;
            }
            return Fail("',' or '}' expected");
        }
    }

    bool Array(JsonValue &out, size_t depth)
    {
        if (depth > kMostJsonDepth)
            return Fail("nested too deep");
        out = JsonValue::Array();
        ++pos_;
        Blanks();
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            return true;
        }
        // Each turn needs an item, so in "[1,]" Value meets the ']' and fails with "not a value".
        for (;;) {
            Blanks();
            JsonValue item;
            if (!Value(item, depth))
                return false;
            out.Push(std::move(item));
            Blanks();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == ']') {
                ++pos_;
                return true;
            }
            return Fail("',' or ']' expected");
        }
    }

    // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
    bool Number(JsonValue &out)
    {
        const size_t start = pos_;
        // Takes a run of digits and tells whether there was at least one.
        auto digits = [&] {
            const size_t from = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
                ++pos_;
            return pos_ > from;
        };
        if (pos_ < text_.size() && text_[pos_] == '-')
            ++pos_;
        // A leading zero stands alone: of "012" only the "0" is taken, and the caller then fails
        // on the "12" that is left.
        if (pos_ < text_.size() && text_[pos_] == '0')
            ++pos_;
        else if (!digits())
            return Fail("not a value");
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (!digits())
                return Fail("digits expected after '.'");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-'))
                ++pos_;
            if (!digits())
                return Fail("digits expected in the exponent");
        }
        // The exact span is kept, so "1.50" is written back as "1.50".
        out = JsonValue::NumberText(std::string(text_.substr(start, pos_ - start)));
        return true;
    }

    // Each digit shifts the earlier ones up by four bits: "00e9" gives 14 * 16 + 9 = 233.
    bool Hex4(uint32_t &code)
    {
        if (pos_ + 4 > text_.size())
            return Fail("four hexadecimal digits expected after \\u");
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            const int d = c >= '0' && c <= '9' ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            if (d < 0) {
                // pos_ is past the bad digit already; the step back puts the error's offset on it.
                --pos_;
                return Fail("four hexadecimal digits expected after \\u");
            }
            code = code * 16 + static_cast<uint32_t>(d);
        }
        return true;
    }

    // Cuts code into groups of six bits, the lead byte taking the highest: 0x20AC gives 0xE0|2,
    // 0x80|2 and 0x80|0x2C, that is E2 82 AC. Surrogates must not come here; Escape has joined or
    // replaced them before the call.
    static void AppendUtf8(std::string &out, uint32_t code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Starts with pos_ just past the backslash and appends the decoded character to out.
    bool Escape(std::string &out)
    {
        if (pos_ >= text_.size())
            return Fail("unterminated string");
        const char c = text_[pos_++];
        // The two strings run in parallel: 'n' is at index 5 of kFrom, and index 5 of kTo is the
        // line feed. An entry added to one needs its partner at the same index in the other.
        constexpr std::string_view kFrom = "\"\\/bfnrt", kTo = "\"\\/\b\f\n\r\t";
        if (const size_t k = kFrom.find(c); k != std::string_view::npos) {
            out += kTo[k];
            return true;
        }
        if (c != 'u') {
            --pos_;
            return Fail("unknown escape");
        }
        uint32_t code = 0;
        if (!Hex4(code))
            return false;
        constexpr uint32_t kReplacement = 0xFFFD;
        if (code >= 0xD800 && code < 0xDC00) {
            // A high surrogate: its low one must follow as \uDC00 to \uDFFF.
            uint32_t low = 0;
            const size_t back = pos_;
            if (text_.substr(pos_, 2) == "\\u") {
                pos_ += 2;
                if (!Hex4(low))
                    return false;
            }
            if (low >= 0xDC00 && low < 0xE000) {
                // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            } else {
                pos_ = back;
                code = kReplacement;
            }
        } else if (code >= 0xDC00 && code < 0xE000) {
            code = kReplacement;
        }
        AppendUtf8(out, code);
        return true;
    }

    // pos_ must be on the opening quote, which both Value and Object have tested.
    bool String(JsonValue &out)
    {
        ++pos_;  // the opening quote
        std::string text;
        for (;;) {
            if (pos_ >= text_.size())
                return Fail("unterminated string");
            const char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                out = JsonValue::String(std::move(text));
                return true;
            }
            // Without the cast, a UTF-8 byte such as 0xC3 would be negative where char is signed
            // and would pass for a control character.
            if (static_cast<unsigned char>(c) < 0x20)
                return Fail("a control character in a string");
            ++pos_;
            if (c == '\\') {
                if (!Escape(text))
                    return false;
            } else {
                text += c;
            }
        }
    }

    std::string_view text_;
    JsonError &error_;
    size_t pos_ = 0;
};

// Recurses once for each level of nesting. kMostJsonDepth bounds a parsed value, but nothing here
// bounds one put together with Set and Push.
void Write(std::string &out, const JsonValue &v)
{
    switch (v.kind()) {
    case JsonValue::Kind::Null:
        out += "null";
        return;
    case JsonValue::Kind::Bool:
        out += v.AsBool() ? "true" : "false";
        return;
    case JsonValue::Kind::Number:
        out += v.Text();
        return;
    case JsonValue::Kind::String:
        AppendJsonString(out, v.Text());
        return;
    case JsonValue::Kind::Array: {
        out += '[';
        bool first = true;
        for (const JsonValue &item : v.Items()) {
            out += first ? "" : ",";
            first = false;
            Write(out, item);
        }
        out += ']';
        return;
    }
    case JsonValue::Kind::Object: {
        out += '{';
        bool first = true;
        for (const auto &[name, member] : v.Members()) {
            out += first ? "" : ",";
            first = false;
            AppendJsonString(out, name);
            out += ':';
            Write(out, member);
        }
        out += '}';
        return;
    }
    }
}

}  // namespace

// out is cleared first so that nothing of its old value stays. After a failure it may hold the
// part read so far, so only error is of use then; on success error is left as it was.
bool ParseJson(std::string_view text, JsonValue &out, JsonError &error)
{
    out = JsonValue();
    return Reader(text, error).Document(out);
}

std::string WriteJson(const JsonValue &value)
{
    std::string out;
    Write(out, value);
    return out;
}

}  // namespace cli::lsp
