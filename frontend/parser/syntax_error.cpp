// The syntax-error reporter: the message code is chosen by the token the
// parser could not use, so misplaced block keywords, declarations, quotes,
// brackets and the end of input each get a code of their own.
#include <string>

#include "parser/syntax_error.h"

#include "driver/run_state.h"
#include "lexer/scanner.h"
#include "lexer/tokens.h"
#include "lynerr.h"
#include "parser/open_construct.h"

namespace {

enum class LineRule { Current, BeforeCurrent };

struct SyntaxErrorRow {
    int token;
    uint32_t code;
    LineRule line;
    int withLine;
};

// First matching row wins; "[" and "]" are decided by expectOperand below.
const SyntaxErrorRow kSyntaxErrors[] = {
    {END_OF_INPUT, MSG_UNEXPECTED_END, LineRule::Current, 0},
    {EOS, MSG_UNEXPECTED_EOS, LineRule::BeforeCurrent, 0},
    {CHAR_DQUOTE, MSG_UNEXPECTED_DELIMITER, LineRule::Current, 1},
    {CHAR_QUOTE, MSG_UNEXPECTED_DELIMITER, LineRule::Current, 1},
    {CHAR_AT, MSG_UNEXPECTED_AT, LineRule::Current, 1},
    {CASE, MSG_UNEXPECTED_CASE, LineRule::Current, 1},
    {ELSE, MSG_UNEXPECTED_ELSE, LineRule::Current, 1},
    {ELSEIF, MSG_UNEXPECTED_ELSEIF, LineRule::Current, 1},
    {END, MSG_UNEXPECTED_ENDIF, LineRule::Current, 1},
    {ENDCASE, MSG_UNEXPECTED_ENDCASE, LineRule::Current, 1},
    {ENDDO, MSG_UNEXPECTED_ENDDO, LineRule::Current, 1},
    {ENDIF, MSG_UNEXPECTED_ENDIF, LineRule::Current, 1},
    {REQUEST, MSG_MISPLACED_REQUEST, LineRule::Current, 1},
    {FIELD, MSG_MISPLACED_FIELD, LineRule::Current, 0},
    {LOCAL, MSG_MISPLACED_LOCAL, LineRule::Current, 0},
    {MEMVAR, MSG_MISPLACED_MEMVAR, LineRule::Current, 0},
    {NEXT, MSG_UNEXPECTED_NEXT, LineRule::Current, 1},
    {OTHERWISE, MSG_UNEXPECTED_OTHERWISE, LineRule::Current, 1},
    {STATIC, MSG_MISPLACED_STATIC, LineRule::Current, 0},
    {INCREMENT, MSG_UNEXPECTED_INCREMENT, LineRule::Current, 1},
    {DECREMENT, MSG_UNEXPECTED_DECREMENT, LineRule::Current, 1},
};

}  // namespace

SyntaxErrorChoice ChooseSyntaxError(int token)
{
    int line = run.currentLine;
    if (token == CHAR_LBRACKET || token == CHAR_RBRACKET)
        return {ScannerExpectOperand() ? MSG_UNEXPECTED_SUBSCRIPT : MSG_UNEXPECTED_DELIMITER, line, 1};
    for (const SyntaxErrorRow &row : kSyntaxErrors)
        if (row.token == token)
            return {row.code, row.line == LineRule::BeforeCurrent ? LineBefore(line) : line, row.withLine};
    // The keyword and phrase tokens 257 to 332.
    if (token >= ASSIGNMENT && token <= WITH)
        return {MSG_UNEXPECTED_KEYWORD, line, 1};
    return {MSG_SYNTAX, line, 1};
}

namespace {

// An end of input that leaves something open says what and where it began:
// a bracket string that swallowed the rest of the text, else the innermost
// open block.
void NoteWhatIsOpen()
{
    int line = 0, column = 0;
    std::string note;
    if (ScannerOpenBracketString(&line, &column)) {
        note = "the bracket string opened at line " + std::to_string(line) +
               " has no ']' on its line; the rest of the file was read as its text";
    } else if (OpenConstruct open{}; InnermostOpenConstruct(open)) {
        line = open.line;
        column = 0;
        note = std::string("the ") + open.name + " opened at line " + std::to_string(line) + " is not closed";
    } else {
        return;
    }
    Qe2Note(MessageFileName(), line, column, note.c_str());
}

}  // namespace

void SyntaxError(const char *message, int token)
{
    if (!message || token == -1)
        return;
    SyntaxErrorChoice c = ChooseSyntaxError(token);
    // The column of the token read, when the message names its line.
    Qe2Error(c.code, MessageFileName(), c.line, nullptr, ScannerLastTokenColumn(c.line));
    if (token == END_OF_INPUT)
        NoteWhatIsOpen();
}
