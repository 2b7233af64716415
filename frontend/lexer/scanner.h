// The scanner: turns the run's text into tokens, one per yylex() call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lyngraph.h"

extern LData yylval;

// Next token (0 at the end of the input, and on every call after it).
int yylex();

void ScannerSetInput(_codebuf *buf);
// The buffer, to be read (the scanner dump, tests): its first character;
// pos (last consumed), end (last loaded) and the capacity: 81920, or more
// after a token longer than 40960 characters or generated source made the
// buffer grow (the next run starts with 81920 again). The token returned
// last is terminated in place. The pointer is valid until the next yylex or
// insertion.
const char *ScannerGetWindow(int *pos, int *end, int *capacity);

// Generated source of the component model (a class's declaration lines
// and initComponent method).
//
// Text to be read after the token returned last and the character that
// follows it, then the rest: "ENDCLASS\nx" with "T" inserted after ENDCLASS
// reads as "ENDCLASS\nTx". When nothing is loaded after the token (the end
// of the input, or of a chunk), the text follows the token directly. The
// buffer grows for it, up to a quarter of the int range in all; beyond,
// false and nothing inserted. The source addresses of what follows (a code
// block's brace, CodeBlockSource) stay those of the caller's text.
bool ScannerInsertAfterToken(std::string_view text);
// Text to be read after the whole source text: appended after the last
// loaded character once the caller's text has all been loaded, and until
// then kept and appended by the load that takes its last part. False when
// the buffer cannot hold that much.
bool ScannerAppendAfterSource(const char *text, size_t n);
// True, once, after text was appended behind an end of input that yylex
// had already returned: the parser takes the next token instead of that
// end (an action appended a class's initComponent method while the end was
// its lookahead).
bool ScannerTakeReopenedEnd();
// Work for the next token request, before scanning goes on (the token
// returned last is still the one ScannerInsertAfterToken inserts after): a
// class's declaration lines are made only once the parser has reduced the
// member it ended with, having read ENDCLASS as its lookahead.
void ScannerAtNextToken(void (*work)());
// Pool copy (shared with equal blocks, MPShared) of the source from a code
// block's "{" (the value of its BLOCK_PARAMS or BLOCK_NOPARAMS token, an
// address in the caller's text) through the first character of the most
// recently scanned token. Both ends are kept inside the caller's text (a
// block in inserted text has no place there); an empty copy when nothing is
// left between them.
char *CodeBlockSource(char *start);
int KeywordContextHas(unsigned bits);

// Flags the scanner shares with the parser and diagnostics; kept across runs.
int ScannerExpectOperand();
void ScannerSetKeywordsEnabled(int on);
int ScannerKeywordsEnabled();
uint32_t ScannerKeywordContext();
// Back to the values the library starts with: expectOperand 1,
// keywordsEnabled 1, keywordContext 0x1 (runs do not reset them).
void ScannerResetContext();

// Positions for messages about the token the parser was reading: the
// 1-based column (in the caller's text) of the token yylex returned last,
// when that token began on `line`, else 0 (a run of line feeds, the end of
// the input, a token of another line, a token of generated text).
int ScannerLastTokenColumn(int line);
// Whether the token yylex returned last lies in text generated for a class
// (its declaration lines or its initComponent method); not the end of input.
bool ScannerLastTokenGenerated();
// Whether the token returned last is the first of its line (only blanks
// before it), as far as the buffer still holds the line's start.
bool ScannerLastTokenBeginsLine();
// The column of the token a value was made of (its first character,
// 1-based, in the caller's text), which the scanner notes in the value's aux
// word; 0 when it has none (a run of line feeds, the end of the input).
// The value of a nonterminal on the parser's stack starts as that of its
// first symbol, and so has that symbol's column (0 for an empty rule's).
inline int TokenColumn(const LData &value)
{
    return value.aux > 0 && value.aux <= INT32_MAX ? static_cast<int>(value.aux) : 0;
}
// Whether the input ended inside a bracket string that no "]" closed on its
// line; then the line and column of its "[".
bool ScannerOpenBracketString(int *line, int *column);

// Called with every token yylex returns (the --tokens listing).
using TokenObserver = void (*)(int token, const LData &value, void *context);
void ScannerSetTokenObserver(TokenObserver observer, void *context);
