// The preprocessors' token reader: the scanner's rules for names, numbers,
// strings and operators, and its rule for what may follow a token.
#include "token_reader.h"

#include <iterator>

#include "line_text.h"

namespace pp {
namespace {

// Classes of characters, looked up: a name's characters are the commonest.
enum CharClass : uint8_t { kBlankChar = 1, kNameStartChar = 2, kNameChar = 4, kDigitChar = 8, kHexDigitChar = 16 };
struct CharClasses {
    uint8_t of[256] = {};
    constexpr CharClasses()
    {
        of[static_cast<unsigned char>(' ')] = of[static_cast<unsigned char>('\t')] = kBlankChar;
        for (int c = 0; c < 26; ++c)
            of['A' + c] = of['a' + c] = kNameStartChar | kNameChar | (c < 6 ? kHexDigitChar : 0);
        of[static_cast<unsigned char>('_')] = kNameStartChar | kNameChar;
        for (int c = '0'; c <= '9'; ++c)
            of[c] = kNameChar | kDigitChar | kHexDigitChar;
    }
};
constexpr CharClasses kChars;

inline bool Is(char c, uint8_t classes) { return (kChars.of[static_cast<unsigned char>(c)] & classes) != 0; }
inline bool IsDigit(char c) { return Is(c, kDigitChar); }
inline bool IsHexDigit(char c) { return Is(c, kHexDigitChar); }
inline bool IsLetter(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// The operators of more than one character (two or three), those with the
// same first character together, the longer before those they begin with
// (rules 9-26).
constexpr std::string_view kOperators[] = {
    "**=", "**", "*=", ":=", "==", "!=", "<>", "<=", ">=", "->", "--", "-=", "++", "+=", "/=", "%=", "^=",
};

// By character: the operators that begin with it, kOperators[first] on.
struct OperatorIndex {
    uint8_t first[256] = {};
    uint8_t count[256] = {};
    constexpr OperatorIndex()
    {
        for (size_t i = std::size(kOperators); i-- > 0;) {
            const auto c = static_cast<unsigned char>(kOperators[i][0]);
            first[c] = static_cast<uint8_t>(i);
            ++count[c];
        }
    }
};
constexpr OperatorIndex kOperatorIndex;

// ".WORD." (rules 27-30, 68 and 69), in any case.
struct DottedWord {
    std::string_view word;
    TokenKind kind;
};
constexpr DottedWord kDottedWords[] = {
    {"AND", TokenKind::Operator}, {"OR", TokenKind::Operator}, {"NOT", TokenKind::Operator},
    {"IN", TokenKind::Operator},  {"T", TokenKind::Logical},   {"F", TokenKind::Logical},
    {"Y", TokenKind::Logical},    {"N", TokenKind::Logical},
};

// The keywords after which the grammar lets an operand begin (those whose
// yyoperand_may_follow is 1 and that the scanner knows in every keyword
// context), with the fewest letters an abbreviation of them may have (0:
// in full only). CATEGORY, DESCRIPTION and GROUP are such keywords only on
// a class line or in a CONST part; here they are names.
struct OperandKeyword {
    std::string_view name;
    size_t fewest;
};
constexpr OperandKeyword kOperandKeywords[] = {
    {"CASE", 0}, {"ELSEIF", 0}, {"FOR", 0}, {"IF", 0},   {"IIF", 0},
    {"RETURN", 4}, {"STEP", 0}, {"TO", 0},  {"WHILE", 4}, {"WITH", 0},
};

// The first letters of those keywords, upper case: most names begin with
// none of them, or are longer than RETURN.
constexpr uint32_t kOperandKeywordLetters = 1u << ('C' - 'A') | 1u << ('E' - 'A') | 1u << ('F' - 'A') |
                                            1u << ('I' - 'A') | 1u << ('R' - 'A') | 1u << ('S' - 'A') |
                                            1u << ('T' - 'A') | 1u << ('W' - 'A');

// FIELD or MEMVAR, in any case.
bool IsAliasWord(std::string_view word)
{
    return (word.size() == 5 && SameWord(word, "FIELD")) || (word.size() == 6 && SameWord(word, "MEMVAR"));
}

inline bool IsOperandKeyword(std::string_view word)
{
    const unsigned letter = static_cast<unsigned>((word[0] | 0x20) - 'a');
    if (word.size() < 2 || word.size() > 6 || letter >= 26 || !(kOperandKeywordLetters >> letter & 1))
        return false;
    for (const OperandKeyword &k : kOperandKeywords) {
        const size_t fewest = k.fewest ? k.fewest : k.name.size();
        if (word.size() >= fewest && word.size() <= k.name.size() && SameWord(word, k.name.substr(0, word.size())))
            return true;
    }
    return false;
}

// [eE][+-]?digits at `at`: where it ends, or `at` when there is none.
size_t ExponentEnd(std::string_view text, size_t at)
{
    if (at >= text.size() || (text[at] | 0x20) != 'e')
        return at;
    size_t i = at + 1;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i >= text.size() || !IsDigit(text[i]))
        return at;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return i;
}

// The tokens after which what may follow depends on the one before.
enum Recent : uint8_t {
    kNothing,
    kBrace,       // "{": a "|" after it opens a code block (rule 34)
    kBraceBar,    // "{|": a "|" after it closes an empty parameter list (rule 35)
    kAliasWord,   // FIELD or MEMVAR: "->" after it is an alias, an operand (rules 49, 50)
    kArrow,       // "->": the word after it is a name, never a keyword
    kAmpersand,   // "&": a name right after it is a macro variable (rule 46)
    kMacroName,   // "&name": a "." right after it ends the macro variable
};

}  // namespace

bool SameWord(std::string_view text, std::string_view upper)
{
    if (text.size() != upper.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if ((text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i]) != upper[i])
            return false;
    return true;
}

TokenReader::TokenReader(const LineText &line, std::string_view file)
    : text_(line.text), file_(file), origin_(line.origin.data()), line_(0)
{
}

TokenReader::TokenReader(std::string_view text, int line, std::string_view file)
    : text_(text), file_(file), line_(line)
{
}

size_t TokenReader::SkipBlanks()
{
    while (pos_ < text_.size() && Is(text_[pos_], kBlankChar))
        ++pos_;
    return pos_;
}

void TokenReader::SkipTo(size_t offset)
{
    if (offset > text_.size())
        offset = text_.size();
    for (; pos_ < offset; ++pos_) {
        if (text_[pos_] == '\n') {
            ++line_;
            lineStart_ = pos_ + 1;
        }
    }
    skipped_ = true;
}

Token TokenReader::Make(TokenKind kind, size_t start, size_t end, bool blanks)
{
    Token t{kind, blanks, line_, static_cast<int>(start - lineStart_) + 1, text_.substr(start, end - start), file_};
    if (origin_ && start < text_.size()) {
        t.line = origin_[start].line;
        t.column = origin_[start].column;
    } else if (origin_) {
        // The end of a logical line: just after its last character.
        t.line = text_.empty() ? 0 : origin_[text_.size() - 1].line;
        t.column = text_.empty() ? 0 : origin_[text_.size() - 1].column + 1;
    }
    pos_ = end;
    lastEnd_ = end;
    skipped_ = false;
    return t;
}

// Rules 4-8, the longest that matches; at holds a digit, or "." and a digit.
size_t TokenReader::NumberEnd(size_t at) const
{
    const std::string_view t = text_;
    const size_t n = t.size();
    if (t[at] == '0' && at + 2 < n && (t[at + 1] | 0x20) == 'x' && IsHexDigit(t[at + 2])) {
        size_t i = at + 2;
        while (i < n && IsHexDigit(t[i]))
            ++i;
        return i;
    }
    size_t i = at;
    while (i < n && IsDigit(t[i]))
        ++i;
    if (i + 1 < n && t[i] == '.' && IsDigit(t[i + 1])) {
        i += 1;
        while (i < n && IsDigit(t[i]))
            ++i;
        return ExponentEnd(t, i);
    }
    if (i < n && t[i] == '.') {
        size_t e = ExponentEnd(t, i + 1);  // 1.e5
        if (e > i + 1)
            return e;
    }
    return ExponentEnd(t, i);
}

// A string that begins at `at` (its end; kind String or
// UnterminatedString), or `at` when none does.
size_t TokenReader::StringEnd(size_t at, TokenKind &kind) const
{
    const char c = text_[at];
    const char close = c == '"' || c == '\'' ? c : (c == '[' && state_.expectOperand ? ']' : 0);
    if (!close)
        return at;
    size_t i = at + 1;
    while (i < text_.size() && text_[i] != close && text_[i] != '\n')
        ++i;
    if (i < text_.size() && text_[i] == close) {
        kind = TokenKind::String;
        return i + 1;
    }
    kind = TokenKind::UnterminatedString;
    return c == '[' ? i : at + 1;
}

// An operator or a dotted word at `at`, else the character alone.
size_t TokenReader::OperatorEnd(size_t at, TokenKind &kind) const
{
    const std::string_view rest = text_.substr(at);
    if (rest[0] == '.') {
        size_t j = 1;
        while (j < rest.size() && IsLetter(rest[j]))
            ++j;
        if (j > 1 && j < rest.size() && rest[j] == '.') {
            for (const DottedWord &d : kDottedWords) {
                if (SameWord(rest.substr(1, j - 1), d.word)) {
                    kind = d.kind;
                    return at + j + 1;
                }
            }
        }
    } else {
        // By characters: a call of memcmp per operator would cost more
        // than the comparison.
        const auto c = static_cast<unsigned char>(rest[0]);
        for (size_t i = kOperatorIndex.first[c]; i < kOperatorIndex.first[c] + kOperatorIndex.count[c]; ++i) {
            const std::string_view op = kOperators[i];
            if (rest.size() >= op.size() && op[1] == rest[1] && (op.size() == 2 || op[2] == rest[2])) {
                kind = TokenKind::Operator;
                return at + op.size();
            }
        }
    }
    kind = TokenKind::Punctuation;
    return at + 1;
}

// What may follow a name (the commonest token: Next calls this itself): an
// operand after a keyword that begins an expression, else not.
inline void TokenReader::NoteName(const Token &t)
{
    if (state_.recent == kAmpersand && !t.blanksBefore)
        state_ = {false, kMacroName};
    else
        state_ = {state_.recent != kArrow && IsOperandKeyword(t.text), IsAliasWord(t.text) ? kAliasWord : kNothing};
}

// What may follow t, as the scanner's actions set expectOperand: not after
// an operand (a name, a number, a string, a logical, a closing bracket), but
// after everything else.
void TokenReader::NoteOperand(const Token &t)
{
    const uint8_t recent = state_.recent;
    const bool glued = !t.blanksBefore;
    bool expect = true;
    uint8_t next = kNothing;
    switch (t.kind) {
    case TokenKind::Name:
        NoteName(t);
        return;
    case TokenKind::Number:
    case TokenKind::String:
    case TokenKind::Logical:
        expect = false;
        break;
    case TokenKind::Operator:
        if (t.text[0] == '-' && t.text[1] == '>') {
            expect = recent != kAliasWord;
            next = kArrow;
        }
        break;
    case TokenKind::Punctuation:
        switch (t.text[0]) {
        case ')':
        case ']':
        case '}':
            expect = false;
            break;
        case '{':
            next = kBrace;
            break;
        case '|':
            expect = recent != kBrace && recent != kBraceBar;
            next = recent == kBrace ? kBraceBar : kNothing;
            break;
        case '&':
            next = kAmpersand;
            break;
        case '.':
            expect = !(recent == kMacroName && glued);
            break;
        default:
            break;
        }
        break;
    default:  // a line end, "#", an unclosed quote or bracket string
        break;
    }
    state_ = {expect, next};
}

Token TokenReader::Next()
{
    const size_t at = SkipBlanks();
    const bool blanks = skipped_ || at > lastEnd_;
    if (at >= text_.size())
        return Make(TokenKind::End, at, at, blanks);
    const char c = text_[at];
    size_t end = at + 1;
    if (Is(c, kNameStartChar)) {
        while (end < text_.size() && Is(text_[end], kNameChar))
            ++end;
        const Token t = Make(TokenKind::Name, at, end, blanks);
        NoteName(t);
        atLineStart_ = false;
        return t;
    }
    TokenKind kind = TokenKind::Punctuation;
    if (IsDigit(c) || (c == '.' && at + 1 < text_.size() && IsDigit(text_[at + 1]))) {
        kind = TokenKind::Number;
        end = NumberEnd(at);
    } else if (c == '\n') {
        kind = TokenKind::LineEnd;
    } else if (c == '#' && atLineStart_) {
        kind = TokenKind::Directive;
    } else if ((end = StringEnd(at, kind)) == at) {
        end = OperatorEnd(at, kind);
    }
    Token t = Make(kind, at, end, blanks);
    NoteOperand(t);
    atLineStart_ = kind == TokenKind::LineEnd;
    if (kind == TokenKind::LineEnd) {
        ++line_;
        lineStart_ = end;
    }
    return t;
}

Token TokenReader::NextHeaderName()
{
    const size_t at = SkipBlanks();
    if (at >= text_.size() || text_[at] != '<')
        return Next();
    const bool blanks = skipped_ || at > lastEnd_;
    size_t end = at + 1;
    while (end < text_.size() && text_[end] != '>' && text_[end] != '\n')
        ++end;
    const bool closed = end < text_.size() && text_[end] == '>';
    Token t = Make(closed ? TokenKind::String : TokenKind::UnterminatedString, at, closed ? end + 1 : end, blanks);
    NoteOperand(t);
    atLineStart_ = false;
    return t;
}

}  // namespace pp
