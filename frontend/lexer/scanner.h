// The scanner: turns the run's text into tokens, one per yylex() call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lyngraph.h"

extern LData yylval;

// Next token (0 at the end of the input, and on every call after it).
int yylex();

void ScannerSetInput(_codebuf *buf);
// The buffer's first character; pos (last consumed), end (last loaded) and
// the capacity that generated-source insertion may fill: 81920, or more
// after a token longer than 40960 characters or generated source made the
// buffer grow (the next run starts with 81920 again). The pointer is valid until the next
// yylex.
char *ScannerGetWindow(int *pos, int *end, int *capacity);
// After a caller put characters into the buffer up to end: scanning goes on
// after pos, reading up to end. Text put after the held character is read
// after it; text put on its position (when it was the last loaded one) is
// read after it as well.
void ScannerSetWindow(int pos, int end);

// After ScannerSetWindow: n characters were put at buffer position at, and
// what followed moved up by n. The source addresses of what follows (a code
// block's brace, CodeBlockSource) stay those of the caller's text.
void ScannerInserted(int at, int n);

// Generated source of the component model (a class's declaration lines
// and initComponent method).
//
// Room for positions up to last: the buffer grows when need be (window
// pointers got before are then stale). The buffer's first character and
// the new capacity, or null when last is beyond what the buffer can hold.
char *ScannerReserve(int last, int *capacity);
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
// Work for the next token request, before scanning goes on (the window is
// still that of the token returned last, its held character held): a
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
// 1-based column (in the scanned text) of the token yylex returned last, when
// that token began on `line`, else 0 (a run of line feeds, the end of the
// input, a token of another line).
int ScannerLastTokenColumn(int line);
// Whether the input ended inside a bracket string that no "]" closed on its
// line; then the line and column of its "[".
bool ScannerOpenBracketString(int *line, int *column);

// Called with every token yylex returns (the --tokens listing).
using TokenObserver = void (*)(int token, const LData &value, void *context);
void ScannerSetTokenObserver(TokenObserver observer, void *context);
