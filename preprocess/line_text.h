// Lines as the preprocessor works on them: comments taken out of a
// physical line (outside string literals), and a logical line that knows
// where each of its characters came from.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "char_class.h"
#include "column_map.h"
#include "token_reader.h"

namespace pp {

// Where a character of a logical line came from; fixed for text that
// replaced something (it all points at the start of what it replaced).
struct Origin {
    int line;
    int column;
    bool fixed;
};

struct LineText {
    std::string text;
    std::vector<Origin> origin;  // one per character of text
    // Instead of origin, when hasPieces: the pieces they make (a rewritten
    // line, which is put out next).
    bool hasPieces = false;
    std::vector<Piece> pieces;

    void Append(const std::string &part, int line, int firstColumn);
    void AppendFixed(std::string_view part, Origin at);
    // Where character `at` came from, by the origins or the pieces.
    Origin OriginAt(size_t at) const;
};

// What a comment pass carries from one physical line to the next: an open
// block comment, and the token reader's state over the lines a ";" joins.
struct LexState {
    bool inBlockComment = false;
    int commentLine = 0;
    int commentColumn = 0;
    ReadState operand;
};

// A physical line without its comments: "//" and "&&" end the line, a
// block comment becomes blanks (it may run over several lines: state
// says), and at the start of a statement a line whose first word is "*" or
// NOTE is empty. Comments are looked for between the line's tokens, so
// that none is found in a string. continues: the line's last token is a
// ";", which is taken away (the next line joins this one).
struct CleanLine {
    std::string text;
    bool continues = false;
};
CleanLine CleanPhysicalLine(std::string_view line, int lineNumber, bool statementStart, LexState &state);
// What one pass over a physical line tells the quick paths.
struct LineFacts {
    // Whether CleanPhysicalLine, the define replacement and the light
    // translations would leave the line as it is, for a line that starts a
    // statement outside a block comment, with no defines: nothing in it may
    // begin a comment ("//", "/*", "&&"), it does not end in ";", and it
    // does not begin with "#", "*", "?", NOTE, DO WHILE or NEXT and a name.
    // Most lines of a program are such lines.
    bool plain = false;
    bool semicolon = false;    // a ";" anywhere (in a string too), when looked for
    std::string_view trimmed;  // without the blanks at its ends
};
template <bool kSemicolons>
LineFacts ExamineLine(std::string_view line);
inline bool IsPlainLine(std::string_view line) { return ExamineLine<false>(line).plain; }
// The word a (trimmed) line begins with; empty when it begins with none.
std::string_view FirstWord(std::string_view trimmed);
// Whether rest begins with word (upper case; rest in any case) as a whole
// word.
bool StartsWord(std::string_view rest, std::string_view word);

using lyntext::IsBlank;

}  // namespace pp
