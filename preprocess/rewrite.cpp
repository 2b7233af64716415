// The command translations, keeping each character's origin so that
// columns can be mapped back (define_expansion.cpp expands the defines).
#include "rewrite.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "token_reader.h"

namespace pp {
namespace {

void Blank(LineText &line, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        line.text[i] = ' ';
}

// "?" or "??" at `at`, the list from listStart on: the rest of the line
// becomes the argument list.
void PrintCommand(LineText &line, size_t at, bool twice, size_t listStart)
{
    size_t listEnd = line.text.find_last_not_of(" \t");
    LineText out;
    out.text.assign(line.text, 0, at);
    out.origin.assign(line.origin.begin(), line.origin.begin() + static_cast<long>(at));
    out.AppendFixed(twice ? "QQOut(" : "QOut(", line.origin[at]);
    if (listEnd != std::string::npos && listEnd >= listStart) {
        out.text.append(line.text, listStart, listEnd - listStart + 1);
        out.origin.insert(out.origin.end(), line.origin.begin() + static_cast<long>(listStart),
                          line.origin.begin() + static_cast<long>(listEnd + 1));
    }
    Origin close = line.origin[listEnd != std::string::npos && listEnd >= listStart ? listEnd : at];
    close.column += 1;
    out.AppendFixed(")", close);
    line = std::move(out);
}

bool IsPunctuation(const Token &t, char c) { return t.kind == TokenKind::Punctuation && t.text[0] == c; }
bool IsName(const Token &t, std::string_view upper) { return t.kind == TokenKind::Name && SameWord(t.text, upper); }

}  // namespace

void TranslateCommands(LineText &line)
{
    // The first character says whether a translation may apply: most
    // lines begin with none of "?", DO and NEXT.
    const size_t start = line.text.find_first_not_of(" \t");
    if (start == std::string::npos || !(line.text[start] == '?' || (line.text[start] | 0x20) == 'd' ||
                                         (line.text[start] | 0x20) == 'n'))
        return;
    TokenReader reader(line.text, 1);
    const Token first = reader.Next();
    const size_t at = reader.OffsetOf(first);
    if (IsPunctuation(first, '?')) {
        const Token second = reader.Next();
        const bool twice = IsPunctuation(second, '?') && !second.blanksBefore;
        PrintCommand(line, at, twice, twice ? reader.SkipBlanks() : reader.OffsetOf(second));
    } else if (IsName(first, "DO")) {
        if (IsName(reader.Next(), "WHILE"))
            Blank(line, at, at + first.text.size());
    } else if (IsName(first, "NEXT")) {
        const Token var = reader.Next();
        if (var.kind == TokenKind::Name && reader.Next().kind == TokenKind::End)
            Blank(line, reader.OffsetOf(var), reader.OffsetOf(var) + var.text.size());
    }
}

}  // namespace pp
