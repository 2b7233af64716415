// How the user writes a token, for the messages about syntax errors: the
// spelling of a token the parser could have used ("':='", "'ENDIF'", "a
// name"), and what a token read is ("name 'i'", "number '3'").
#pragma once

#include <string>

struct LData;

// The token as a list of expected tokens names it: keywords in upper case
// and operators as written, in quotes; names, numbers, strings and code
// blocks by their kind ("a name"); "end of line", "end of file". Tokens of
// one kind share one text (INTEGER and REAL are "a number").
const char *TokenSpelling(int token);

// The token read, with value as the scanner gave it, for "unexpected ...":
// "name 'i'", "number '3'", "string \"abc\"" (long texts cut), "'.T.'",
// and the spelling of TokenSpelling for the others.
std::string TokenDescription(int token, const LData &value);
