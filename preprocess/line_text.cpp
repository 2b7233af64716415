// Comment removal and string-literal awareness for the light preprocessor.
#include "line_text.h"

#include <cctype>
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

size_t StringLiteralEnd(const std::string &text, size_t i, bool expectOperand)
{
    char c = text[i];
    char close = c == '"' || c == '\'' ? c : (c == '[' && expectOperand ? ']' : 0);
    if (!close)
        return std::string::npos;
    size_t end = text.find(close, i + 1);
    return end == std::string::npos ? std::string::npos : end + 1;
}

bool ExpectOperandAfter(char c, bool before)
{
    if (IsBlank(c))
        return before;
    if (IsWordChar(c) || c == ')' || c == ']' || c == '}')
        return false;
    return true;
}

namespace {

bool StartsWord(std::string_view rest, std::string_view word)
{
    if (rest.size() < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(rest[i])) != word[i])
            return false;
    return rest.size() == word.size() || !IsWordChar(rest[word.size()]);
}

// "*" or NOTE as the first word: the whole line is a comment.
bool IsCommentLine(const std::string &line)
{
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    std::string_view rest(line.data() + first, line.size() - first);
    return rest[0] == '*' || StartsWord(rest, "NOTE");
}

}  // namespace

CleanLine CleanPhysicalLine(const std::string &line, int lineNumber, bool statementStart, LexState &state)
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
            size_t end = close == std::string::npos ? line.size() : close + 2;
            for (; i < end; ++i)
                text += line[i] == '\t' ? '\t' : ' ';
            if (close != std::string::npos)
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
            text.append(line, i, end - i);
            lastCode = std::string::npos;
            state.expectOperand = false;
            i = end;
            continue;
        }
        if (c == '[' && state.expectOperand) {
            // A bracket string with no "]" on its line: the front end reads
            // the rest of the file as its text; nothing here is a comment.
            text.append(line, i, std::string::npos);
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
