// The syntax-error reporter: what a syntax error on a token gets reported
// as, chosen by the token, and the note that says why where something
// does: what is left open, what the statement's first word may have meant,
// or what the parser could have used instead.
#pragma once

#include <cstdint>

#include "parser/statement_words.h"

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

// A note on the message reported last when word, the first word of a
// statement (at line and column) that the grammar rejects or finds
// suspicious, is a command of the full preprocessor or a misspelt statement
// keyword; false when it is neither.
bool NoteStatementWord(const char *word, int32_t line, int column, StatementRest rest);
