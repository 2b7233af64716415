// The syntax-error reporter: what a syntax error on a token gets reported
// as, chosen by the token, and the note that says why where something
// does: what is left open, or what the parser could have used instead.
#pragma once

#include <cstdint>

// The message code, line and withLine a syntax error on token gets.
struct SyntaxErrorChoice {
    uint32_t code;
    int line;
    int withLine;
};
SyntaxErrorChoice ChooseSyntaxError(int token);

// One syntax error chosen by the offending token, with its note; nothing
// when message is null or token is -1.
void SyntaxError(const char *message, int token);
