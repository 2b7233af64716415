// The syntax-error reporter: the message code is chosen by the token the
// parser could not use, so misplaced block keywords, declarations, quotes,
// brackets and the end of input each get a code of their own; the generic
// messages name the token. One note follows where the stack or the token
// shows why.
#include <cstring>
#include <string>

#include "parser/syntax_error.h"

#include "driver/run_state.h"
#include "lexer/scanner.h"
#include "lexer/tokens.h"
#include "lynerr.h"
#include "parser/action_support.h"
#include "parser/expected_tokens.h"
#include "parser/follow_on.h"
#include "parser/open_construct.h"
#include "parser/parse_lookup.h"
#include "parser/parse_simulation.h"
#include "parser/parser.h"
#include "parser/token_spelling.h"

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
    // Tokens among the keyword numbers that are no keyword.
    {BLOCK_NOPARAMS, MSG_SYNTAX, LineRule::Current, 1},
    {BLOCK_PARAMS, MSG_SYNTAX, LineRule::Current, 1},
    {EMPTY_ARRAY, MSG_SYNTAX, LineRule::Current, 1},
    {EMPTY_PARENS, MSG_SYNTAX, LineRule::Current, 1},
};

// The messages whose text does not say what was found get the token read
// as their insert, after this.
struct InsertRow {
    uint32_t code;
    const char *before;
};

constexpr InsertRow kInserts[] = {
    {MSG_SYNTAX, "unexpected "},        // syntax error: unexpected name 'i'
    {MSG_UNEXPECTED_KEYWORD, ""},       // keyword 'FUNCTION' is not allowed here
};

std::string InsertFor(uint32_t code, int token)
{
    for (const InsertRow &row : kInserts)
        if (row.code == code)
            return row.before + TokenDescription(token, yylval);
    return "";
}

void Note(int32_t line, int column, const std::string &text) { Qe2Note(MessageFileName(), line, column, text.c_str()); }

// The innermost open bracket, unless it is closed by closer (0: none).
bool NoteOpenBracket(int closer = 0)
{
    OpenBracket bracket{};
    if (!InnermostOpenBracket(bracket) || bracket.closer == closer)
        return false;
    // Where it is: the note's own place (a column in the text the front end
    // read would name another after preprocessing).
    std::string where = bracket.column ? "here" : "at line " + std::to_string(bracket.line);
    Note(bracket.line, bracket.column, std::string("the '") + bracket.text + "' opened " + where + " is not closed");
    return true;
}

// An end of input that leaves something open says what and where it began:
// a bracket string that swallowed the rest of the text, else the innermost
// open bracket or block.
bool NoteWhatIsOpen(int token, const SyntaxErrorChoice &)
{
    if (token != END_OF_INPUT)
        return false;
    int line = 0, column = 0;
    if (ScannerOpenBracketString(&line, &column)) {
        Note(line, 0, "the bracket string opened at line " + std::to_string(line) +
                          " has no ']' on its line; the rest of the file was read as its text");
        return true;
    }
    if (NoteOpenBracket())
        return true;
    if (OpenConstruct open{}; InnermostOpenConstruct(open)) {
        Note(open.line, 0, std::string("the ") + open.name + " opened at line " + std::to_string(open.line) + " is not closed");
        return true;
    }
    return false;
}

// A line that ends inside brackets, or a closing bracket of another kind,
// names the innermost open one.
bool NoteBracketLeftOpen(int token, const SyntaxErrorChoice &)
{
    if (token == EOS)
        return NoteOpenBracket();
    return (token == ')' || token == ']' || token == '}') && NoteOpenBracket(token);
}

// A block's end or the next routine inside a block of another kind, on a
// later line than the block's keyword, names that block.
bool NoteConstructLeftOpen(int token, const SyntaxErrorChoice &c)
{
    OpenConstruct open{};
    if (!ConstructLeftOpenBy(token, open) || open.line == c.line)
        return false;
    Note(open.line, 0, std::string("the ") + open.name + " opened at line " + std::to_string(open.line) + " is not closed");
    return true;
}

// The rule of a statement that is a name alone, found by its text so that
// no rule number is written here.
int NameAloneRule()
{
    static const int rule = [] {
        for (int r = 1; r < kParseRuleCount; ++r)
            if (std::strcmp(yyrule_text[r], "statement: identifier eol") == 0)
                return r;
        return 0;
    }();
    return rule;
}

// Whether a statement may begin on top of entry k: a name and a line end
// there would make a statement of the name alone.
bool StatementMayBeginAbove(const ParseStackView &stack, int k)
{
    SimulatedParse p(stack, k);
    if (p.Feed(IDENTIFIER) != SimulatedParse::Step::Shifted || p.Feed(EOS) != SimulatedParse::Step::Shifted)
        return false;
    p.Feed(IDENTIFIER);  // the next statement's first token, on which the name alone is reduced
    return p.ReducedAbove(NameAloneRule());
}

// The name when node is a name alone (as an expression too), else null.
const char *NameAlone(uintptr_t node)
{
    for (int wrapped = 0; wrapped < 4 && actions::IsKind(node, NK_EXPRESSION); ++wrapped)
        node = actions::Node(node).data;
    return actions::IsKind(node, NK_IDENTIFIER) ? actions::Text(actions::Node(node).data) : nullptr;
}

// The statement's first word when the parser rejects what follows it: a
// name that is all of the statement so far (the top entry, a bare
// identifier, where a statement may begin), or an "@" that begins a line.
bool NoteFirstWord(int token, const SyntaxErrorChoice &)
{
    if (token == CHAR_AT)
        return ScannerLastTokenBeginsLine() &&
               NoteStatementWord("@", yylval.line, TokenColumn(yylval), StatementRest::FollowedByMore);
    const ParseStackView stack = ParserErrorStack();
    if (stack.top < 1)
        return false;
    const LData &first = stack.values[stack.top];
    const char *word = NameAlone(first.value);
    return word && StatementMayBeginAbove(stack, stack.top - 1) &&
           NoteStatementWord(word, first.line, TokenColumn(first), StatementRest::FollowedByMore);
}

// Whether the default reductions the parser took on the token left a stack
// whose expected tokens say something about the mistake. They do not when
// an empty rule was reduced where other tokens would have been shifted (an
// empty body of statements, which leaves only END or RECOVER expected), nor
// when they closed what began on an earlier line (a routine at a stray
// ENDDO, which leaves only the end of the file). Values without a column
// are those of line ends and empty rules.
bool ExpectedListFits(const ParseStackView &stack, int32_t line)
{
    if (stack.top <= 0)
        return true;
    const int top = stack.top;
    if (TokenColumn(stack.values[top]) == 0 && yychk[stack.states[top]] < 0 && ParseStateShifts(stack.states[top - 1]))
        return false;
    int k = top;
    while (k > 0 && TokenColumn(stack.values[k]) == 0)
        --k;
    return k == 0 || stack.values[k].line == line;
}

// The tokens the tables would have taken, when few, and when they tell.
bool NoteExpected(int, const SyntaxErrorChoice &c)
{
    const ParseStackView stack = ParserErrorStack();
    if (!ExpectedListFits(stack, c.line))
        return false;
    const std::string expected = ExpectedNote(stack);
    if (expected.empty())
        return false;
    Note(c.line, ScannerLastTokenColumn(c.line), expected);
    return true;
}

// The notes a syntax error may get; the first that applies is given.
constexpr bool (*kNotes[])(int token, const SyntaxErrorChoice &) = {
    NoteWhatIsOpen, NoteFirstWord, NoteBracketLeftOpen, NoteConstructLeftOpen, NoteExpected,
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
    // The keyword and phrase tokens 257 to 332 (the others among these
    // numbers have rows above).
    if (token >= ASSIGNMENT && token <= WITH)
        return {MSG_UNEXPECTED_KEYWORD, line, 1};
    return {MSG_SYNTAX, line, 1};
}

bool NoteStatementWord(const char *word, int32_t line, int column, StatementRest rest)
{
    if (const char *command = FullPreprocessorCommand(word)) {
        Note(line, column, std::string("'") + command + "' is a command of the full preprocessor");
        return true;
    }
    if (const char *keyword = MisspeltStatementKeyword(word, rest)) {
        Note(line, column, std::string("did you mean '") + keyword + "'?");
        NoteBlockNotOpened(keyword);
        return true;
    }
    return false;
}

void SyntaxError(const char *message, int token)
{
    if (!message || token == -1)
        return;
    SyntaxErrorChoice c = ChooseSyntaxError(token);
    const std::string insert = InsertFor(c.code, token);
    // The column of the token read, when the message names its line.
    Qe2Error(c.code, MessageFileName(), c.line, insert.empty() ? nullptr : insert.c_str(), ScannerLastTokenColumn(c.line));
    for (auto note : kNotes)
        if (note(token, c))
            break;
}
