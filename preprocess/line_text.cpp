// Comment removal and string-literal awareness for the light preprocessor.
#include "line_text.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace pp {

void LineText::Append(const std::string &part, int line, int firstColumn)
{
    text += part;
    for (size_t i = 0; i < part.size(); ++i)
        origin.push_back({line, firstColumn + static_cast<int>(i), false});
}

void LineText::AppendFixed(const std::string &part, Origin at)
{
    text += part;
    at.fixed = true;
    origin.insert(origin.end(), part.size(), at);
}

size_t StringLiteralEnd(std::string_view text, size_t i, bool expectOperand)
{
    char c = text[i];
    char close = c == '"' || c == '\'' ? c : (c == '[' && expectOperand ? ']' : 0);
    if (!close)
        return std::string::npos;
    size_t end = text.find(close, i + 1);
    return end == std::string_view::npos ? std::string::npos : end + 1;
}

bool ExpectOperandAfter(char c, bool before)
{
    if (IsBlank(c))
        return before;
    if (IsWordChar(c) || c == ')' || c == ']' || c == '}')
        return false;
    return true;
}

bool StartsWord(std::string_view rest, std::string_view word)
{
    if (rest.size() < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = rest[i];
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != word[i])
            return false;
    }
    return rest.size() == word.size() || !IsWordChar(rest[word.size()]);
}

namespace {

// "*" or NOTE as the first word: the whole line is a comment.
bool IsCommentLine(std::string_view line)
{
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return false;
    std::string_view rest = line.substr(first);
    return rest[0] == '*' || StartsWord(rest, "NOTE");
}

}  // namespace

// Whether a comment ("//", "/*", "&&") begins at k (k + 1 < line's size).
inline bool CommentStartsAt(std::string_view line, size_t k)
{
    char c = line[k], d = line[k + 1];
    return (c == '/' && (d == '/' || d == '*')) || (c == '&' && d == '&');
}

// Whether eight bytes hold a '/' or an '&': a byte equal to the one looked
// for is zero after the xor, and subtracting one from it sets its high bit
// (a borrow may mark a byte above it too, which only costs a closer look).
inline bool MayHoldCommentStart(uint64_t v)
{
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHighs = 0x8080808080808080ULL;
    const uint64_t slash = v ^ (kOnes * '/');
    const uint64_t amp = v ^ (kOnes * '&');
    return ((((slash - kOnes) & ~slash) | ((amp - kOnes) & ~amp)) & kHighs) != 0;
}

// The word after position `at` of rest (blanks skipped), as a view.
std::string_view WordAfter(std::string_view rest, size_t at)
{
    size_t from = rest.find_first_not_of(" \t", at);
    if (from == std::string_view::npos)
        return {};
    size_t to = from;
    while (to < rest.size() && IsWordChar(rest[to]))
        ++to;
    return rest.substr(from, to - from);
}

bool IsPlainLine(std::string_view line)
{
    const size_t n = line.size();
    size_t first = 0;
    while (first < n && (line[first] == ' ' || line[first] == '\t'))
        ++first;
    if (first == n)
        return true;
    size_t last = n - 1;
    while (line[last] == ' ' || line[last] == '\t')
        --last;  // stops at `first` at the latest
    if (line[last] == ';')
        return false;  // joins the next line
    std::string_view rest = line.substr(first);
    const char c = rest[0];
    if (c == '#' || c == '*' || c == '?')
        return false;
    if (n >= 9) {
        // Eight positions at a time, each with its pair's second after it;
        // the last eight (n - 9 to n - 2) may overlap the ones before.
        for (size_t k = 0;; k += 8) {
            if (k > n - 9)
                k = n - 9;
            uint64_t v;
            std::memcpy(&v, line.data() + k, sizeof v);
            if (MayHoldCommentStart(v))
                for (size_t j = k; j < k + 8; ++j)
                    if (CommentStartsAt(line, j))
                        return false;
            if (k == n - 9)
                break;
        }
    } else {
        for (size_t k = 0; k + 1 < n; ++k)
            if (CommentStartsAt(line, k))
                return false;
    }
    switch (c | 0x20) {  // the letter's lower case
    case 'n':
        if (StartsWord(rest, "NOTE"))
            return false;
        // NEXT var is translated, a bare NEXT not.
        return !StartsWord(rest, "NEXT") || WordAfter(rest, 4).empty();
    case 'd':
        // DO WHILE is translated; DO CASE, DO proc not.
        return !StartsWord(rest, "DO") || !StartsWord(WordAfter(rest, 2), "WHILE");
    default:
        return true;
    }
}

CleanLine CleanPhysicalLine(std::string_view line, int lineNumber, bool statementStart, LexState &state)
{
    CleanLine out;
    if (!state.inBlockComment && statementStart && IsCommentLine(line))
        return out;
    std::string &text = out.text;
    text.reserve(line.size());
    size_t lastCode = std::string::npos;  // the last character outside strings and comments
    size_t i = 0;
    while (i < line.size()) {
        if (state.inBlockComment) {
            size_t close = line.find("*/", i);
            size_t end = close == std::string_view::npos ? line.size() : close + 2;
            for (; i < end; ++i)
                text += line[i] == '\t' ? '\t' : ' ';
            if (close != std::string_view::npos)
                state.inBlockComment = false;
            continue;
        }
        char c = line[i];
        char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if ((c == '/' && next == '/') || (c == '&' && next == '&'))
            break;
        if (c == '/' && next == '*') {
            state.inBlockComment = true;
            state.commentLine = lineNumber;
            state.commentColumn = static_cast<int>(i) + 1;
            text += "  ";
            i += 2;
            continue;
        }
        size_t end = StringLiteralEnd(line, i, state.expectOperand);
        if (end != std::string::npos) {
            text.append(line.substr(i, end - i));
            lastCode = std::string::npos;
            state.expectOperand = false;
            i = end;
            continue;
        }
        if (c == '[' && state.expectOperand) {
            // A bracket string with no "]" on its line: the front end reads
            // the rest of the file as its text; nothing here is a comment.
            text.append(line.substr(i));
            break;
        }
        text += c;
        if (!IsBlank(c))
            lastCode = text.size() - 1;
        state.expectOperand = ExpectOperandAfter(c, state.expectOperand);
        ++i;
    }
    size_t last = text.find_last_not_of(" \t");
    if (lastCode != std::string::npos && last == lastCode && text[lastCode] == ';') {
        text[lastCode] = ' ';
        out.continues = true;
    }
    return out;
}

void ForEachWord(const std::string &text, const std::function<void(size_t, size_t)> &visit)
{
    bool expectOperand = true;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = StringLiteralEnd(text, i, expectOperand);
        if (end != std::string::npos) {
            expectOperand = false;
            i = end;
            continue;
        }
        if (text[i] == '[' && expectOperand)
            return;  // an unterminated bracket string: the rest is its text
        if (IsWordStart(text[i]) || (text[i] >= '0' && text[i] <= '9')) {
            size_t start = i;
            while (i < text.size() && IsWordChar(text[i]))
                ++i;
            if (IsWordStart(text[start]))
                visit(start, i - start);
            expectOperand = false;
            continue;
        }
        expectOperand = ExpectOperandAfter(text[i], expectOperand);
        ++i;
    }
}

}  // namespace pp
