// Comments taken out between the tokens of a line, and the quick test for lines
// that need nothing done.
#include "line_text.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "token_reader.h"

namespace pp {

void LineText::Append(const std::string &part, int line, int firstColumn)
{
    text += part;
    const size_t from = origin.size();
    origin.resize(from + part.size());
    Origin *o = origin.data() + from;
    for (size_t i = 0; i < part.size(); ++i)
        o[i] = {line, firstColumn + static_cast<int>(i), false};
}

void LineText::AppendFixed(std::string_view part, Origin at)
{
    text += part;
    at.fixed = true;
    origin.insert(origin.end(), part.size(), at);
}

Origin LineText::OriginAt(size_t at) const
{
    if (!hasPieces)
        return at < origin.size() ? origin[at] : Origin{0, 0, true};
    const int column = static_cast<int>(at) + 1;
    const Piece *in = PieceAt(pieces, column);
    if (!in)
        return {0, 0, true};
    return {in->line, OriginalColumn(*in, column), in->fixed};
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
    return rest.size() == word.size() || !lyntext::IsNameChar(rest[word.size()]);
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

// Whether eight bytes hold a '/', an '&' (or a ';'): a byte equal to the one
// looked for is zero after the xor, and subtracting one from it sets its
// high bit (a borrow may mark a byte above it too, which only costs a
// closer look).
template <bool kSemicolons>
inline bool MayHoldCommentOrSemicolon(uint64_t v)
{
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHighs = 0x8080808080808080ULL;
    const uint64_t slash = v ^ (kOnes * '/');
    const uint64_t amp = v ^ (kOnes * '&');
    uint64_t found = ((slash - kOnes) & ~slash) | ((amp - kOnes) & ~amp);
    if constexpr (kSemicolons) {
        const uint64_t semi = v ^ (kOnes * ';');
        found |= (semi - kOnes) & ~semi;
    }
    return (found & kHighs) != 0;
}

// The word after position `at` of rest (blanks skipped), as a view.
std::string_view WordAfter(std::string_view rest, size_t at)
{
    size_t from = rest.find_first_not_of(" \t", at);
    if (from == std::string_view::npos)
        return {};
    size_t to = from;
    while (to < rest.size() && lyntext::IsNameChar(rest[to]))
        ++to;
    return rest.substr(from, to - from);
}

// Whether position j (j + 1 < the line's size) begins a comment, noting a
// ";" there.
template <bool kSemicolons>
inline bool CommentOrSemicolonAt(std::string_view line, size_t j, bool &semicolon)
{
    if constexpr (kSemicolons)
        semicolon |= line[j] == ';';
    return CommentStartsAt(line, j);
}

std::string_view FirstWord(std::string_view trimmed)
{
    if (trimmed.empty() || !lyntext::IsNameStart(trimmed[0]))
        return {};
    size_t to = 1;
    while (to < trimmed.size() && lyntext::IsNameChar(trimmed[to]))
        ++to;
    return trimmed.substr(0, to);
}

template <bool kSemicolons>
LineFacts ExamineLine(std::string_view line)
{
    LineFacts facts;
    const size_t n = line.size();
    size_t first = 0;
    while (first < n && (line[first] == ' ' || line[first] == '\t'))
        ++first;
    if (first == n) {
        facts.plain = true;
        return facts;
    }
    size_t last = n - 1;
    while (line[last] == ' ' || line[last] == '\t')
        --last;  // stops at `first` at the latest
    if (line[last] == ';')
        return facts;  // joins the next line
    std::string_view rest = line.substr(first);
    facts.trimmed = line.substr(first, last + 1 - first);
    const char c = rest[0];
    if (c == '#' || c == '*' || c == '?')
        return facts;
    if (n >= 9) {
        // Eight positions at a time, each with its pair's second after it;
        // the last eight (n - 9 to n - 2) may overlap the ones before.
        for (size_t k = 0;; k += 8) {
            if (k > n - 9)
                k = n - 9;
            uint64_t v;
            std::memcpy(&v, line.data() + k, sizeof v);
            if (MayHoldCommentOrSemicolon<kSemicolons>(v))
                for (size_t j = k; j < k + 8; ++j)
                    if (CommentOrSemicolonAt<kSemicolons>(line, j, facts.semicolon))
                        return facts;
            if (k == n - 9)
                break;
        }
    } else {
        for (size_t k = 0; k + 1 < n; ++k)
            if (CommentOrSemicolonAt<kSemicolons>(line, k, facts.semicolon))
                return facts;
    }
    switch (c | 0x20) {  // the letter's lower case
    case 'n':
        if (StartsWord(rest, "NOTE"))
            return facts;
        // NEXT var is translated, a bare NEXT not.
        facts.plain = !StartsWord(rest, "NEXT") || WordAfter(rest, 4).empty();
        return facts;
    case 'd':
        // DO WHILE is translated; DO CASE, DO proc not.
        facts.plain = !StartsWord(rest, "DO") || !StartsWord(WordAfter(rest, 2), "WHILE");
        return facts;
    default:
        facts.plain = true;
        return facts;
    }
}

template LineFacts ExamineLine<false>(std::string_view line);
template LineFacts ExamineLine<true>(std::string_view line);

namespace {

// Whether a line holds no '/', '&' or ';' (which a comment or a join would
// need); on the safe side, now and then false for a line without them.
bool HasNoCommentOrSemicolonCharacter(std::string_view line)
{
    const size_t n = line.size();
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        uint64_t v;
        std::memcpy(&v, line.data() + k, sizeof v);
        if (MayHoldCommentOrSemicolon<true>(v))
            return false;
    }
    for (; k < n; ++k)
        if (line[k] == '/' || line[k] == '&' || line[k] == ';')
            return false;
    return true;
}

// Where a line comment ("//" or "&&") begins that no string can hold (no
// quote or "[" before it), with no ";" as the last character before it
// (which would join the next line) nor a "/*" before it; npos otherwise.
size_t LineCommentWithNoStringBefore(std::string_view line)
{
    size_t last = std::string_view::npos;  // the last non-blank before k
    for (size_t k = 0; k + 1 < line.size(); ++k) {
        const char c = line[k];
        if (c == '"' || c == '\'' || c == '[')
            return std::string_view::npos;
        if (CommentStartsAt(line, k)) {
            if (line[k + 1] == '*' || (last != std::string_view::npos && line[last] == ';'))
                return std::string_view::npos;
            return k;
        }
        if (c != ' ' && c != '\t')
            last = k;
    }
    return std::string_view::npos;
}

}  // namespace

CleanLine CleanPhysicalLine(std::string_view line, int lineNumber, bool statementStart, LexState &state)
{
    CleanLine out;
    if (!state.inBlockComment && statementStart && IsCommentLine(line))
        return out;
    // Nothing to take out, and no join: the reader's state after the line
    // is then needed by no line after it.
    if (!state.inBlockComment && HasNoCommentOrSemicolonCharacter(line)) {
        out.text = line;
        return out;
    }
    // A line comment with no string before it (no quote, no "[") and no
    // ";" ending what is before it: the line up to it.
    if (!state.inBlockComment) {
        const size_t comment = LineCommentWithNoStringBefore(line);
        if (comment != std::string_view::npos) {
            out.text = line.substr(0, comment);
            return out;
        }
    }
    std::string &text = out.text;
    text.reserve(line.size());
    TokenReader reader(line, lineNumber);
    reader.SetState(state.operand);
    size_t copied = 0;  // line[0, copied) is in text
    size_t at = 0;
    size_t semicolon = std::string::npos;  // where the last token is, when it is a ";"
    ReadState beforeSemicolon;
    for (;;) {
        if (state.inBlockComment) {
            // Blanks for the comment's text (tabs kept, so columns stay).
            const size_t close = line.find("*/", at);
            const size_t end = close == std::string_view::npos ? line.size() : close + 2;
            for (; at < end; ++at)
                text += line[at] == '\t' ? '\t' : ' ';
            copied = end;
            reader.SkipTo(end);
            if (close == std::string_view::npos)
                break;
            state.inBlockComment = false;
        }
        at = reader.SkipBlanks();
        if (at + 1 < line.size() && CommentStartsAt(line, at)) {
            text.append(line, copied, at - copied);
            if (line[at + 1] != '*') {
                copied = line.size();  // a line comment: the rest of the line goes
                break;
            }
            state.inBlockComment = true;
            state.commentLine = lineNumber;
            state.commentColumn = static_cast<int>(at) + 1;
            text += "  ";
            at += 2;
            copied = at;
            reader.SkipTo(at);
            continue;
        }
        const ReadState before = reader.State();
        const Token t = reader.Next();
        if (t.kind == TokenKind::End)
            break;
        semicolon = t.kind == TokenKind::Punctuation && t.text[0] == ';' ? at : std::string::npos;
        if (semicolon != std::string::npos)
            beforeSemicolon = before;
    }
    text.append(line, copied, std::string_view::npos);
    if (semicolon != std::string::npos) {
        // The ";" is not there for the front end, nor for the next line.
        text[semicolon] = ' ';
        out.continues = true;
        state.operand = beforeSemicolon;
    } else {
        state.operand = reader.State();
    }
    return out;
}

}  // namespace pp
