// The preprocessors' tokens: a logical line (or a text of several lines)
// read as the front end's scanner reads it (frontend/lexer/scanner.rules),
// as far as a preprocessor needs: names, numbers, strings, operators, single
// characters. A token is a view into the text, with the place in the
// original file it came from.
//
// Whether "[" opens a bracket string or a subscript is decided as the
// scanner decides it: where an operand may stand (after an operator, an
// opening bracket, a line's start, and the keywords after which the
// grammar lets an expression begin: IF, RETURN, ...) it opens a string;
// after an operand it is a subscript.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pp {

struct Origin;
struct LineText;

enum class TokenKind : uint8_t {
    End,                 // the end of the text
    LineEnd,             // "\n" in a text of several lines
    Directive,           // "#" as the first token of a line
    Name,                // a letter or "_", then letters, digits and "_"
    Number,              // 12, 0x1F, 1.5, 1.5e-3, 1e3, .5 (rules 4-8)
    String,              // "...", '...' or [...], closed on its line
    UnterminatedString,  // a quote without its close (the quote alone, as the
                         // scanner reads it), or a bracket string without
                         // its "]" (the rest of the line, its text)
    Logical,             // .T. .F. .Y. .N. in any case
    Operator,            // := == != <> <= >= -> ++ -- += -= *= /= %= ^= **= **,
                         // .AND. .OR. .NOT. .IN. in any case
    Punctuation,         // any other character
};

struct Token {
    TokenKind kind;
    bool blanksBefore;  // blanks (or a comment taken out) came right before it
    int line;           // in the original file, 1-based
    int column;         // the same, of the token's first character
    std::string_view text;
    std::string_view file;
};

// What the reader carries from one token to the next: whether an operand
// may stand next, and the few tokens after which that depends on the one
// before (a code block's "{|", FIELD->, &name.). A LexState carries it over
// the lines a ";" joins.
struct ReadState {
    bool expectOperand = true;
    uint8_t recent = 0;  // TokenReader's own
};

class TokenReader {
public:
    // A logical line: line and column of each token from the line's
    // origins (so that the columns of joined lines name the original place).
    explicit TokenReader(const LineText &line, std::string_view file = {});
    // A text that is not a LineText: its first line is `line`, columns are
    // counted from 1 at the text's start and after every line feed.
    TokenReader(std::string_view text, int line, std::string_view file = {});

    Token Next();
    // At "<": the text through the next ">" as one String (an
    // UnterminatedString without one), as #include <FILE> takes it.
    // Elsewhere the same as Next.
    Token NextHeaderName();

    // Skips blanks; where the next token (or the end) begins.
    size_t SkipBlanks();
    // Goes on reading at offset (forward), as though the text before it
    // were blanks: a comment taken out leaves the operand state alone.
    void SkipTo(size_t offset);

    ReadState State() const { return state_; }
    void SetState(ReadState state) { state_ = state; }
    bool ExpectOperand() const { return state_.expectOperand; }

    std::string_view Text() const { return text_; }
    size_t OffsetOf(const Token &t) const { return static_cast<size_t>(t.text.data() - text_.data()); }

private:
    Token Make(TokenKind kind, size_t start, size_t end, bool blanks);
    size_t NumberEnd(size_t at) const;
    size_t StringEnd(size_t at, TokenKind &kind) const;
    size_t OperatorEnd(size_t at, TokenKind &kind) const;
    void NoteName(const Token &t);
    void NoteOperand(const Token &t);

    std::string_view text_;
    std::string_view file_;
    const Origin *origin_ = nullptr;  // one per character of text_, or none
    size_t pos_ = 0;
    size_t lastEnd_ = 0;   // where the last token ended
    int line_;             // without origins: the line of pos_
    size_t lineStart_ = 0; // without origins: where that line begins
    bool atLineStart_ = true;
    bool skipped_ = false;  // SkipTo passed over text since the last token
    ReadState state_;
};

// Whether text (a name) is upper, an upper-case word, in any case.
bool SameWord(std::string_view text, std::string_view upper);

}  // namespace pp
