// The innermost open construct: the topmost stack entry entered by a block's
// first keyword, or by an opening bracket, that no closing one above it
// closes. A state is entered by one symbol only (yychk), so the keywords
// and brackets on the stack are those whose rule has not been reduced yet;
// a rule that goes on after its closing bracket (a routine's parameters,
// then its body) or keyword (ENDCLASS, then the line end) keeps both.
#include "parser/open_construct.h"

#include <algorithm>
#include <iterator>

#include "lexer/scanner.h"
#include "lexer/tokens.h"
#include "lyngraph.h"
#include "parser/engine_tables.h"
#include "parser/parser.h"

namespace {

struct Opener {
    int token;
    int after;          // the keyword that must stand right below it, or 0
    int notBefore;      // a token that must not follow it, or 0
    const char *name;
    int closer;         // a closing token that stays on the stack above it, or 0
    int ownWords[4];    // the tokens of kEndsOrLeaves that belong to it (0: no more)
};

// IF "(" is the inline IF of an expression, not a block.
constexpr Opener kOpeners[] = {
    {IF, 0, '(', "IF", 0, {ELSE, ELSEIF, END, ENDIF}},
    {CASE, DO, 0, "DO CASE", 0, {END, ENDCASE}},
    {WHILE, 0, 0, "WHILE", 0, {END, ENDDO}},
    {FOR, 0, 0, "FOR", 0, {NEXT}},
    {BEGIN, 0, 0, "BEGIN SEQUENCE", 0, {END}},
    {CLASS, 0, 0, "CLASS", ENDCLASS, {ENDCLASS, METHOD, CLASS_METHOD}},
};

// The tokens that end a block or begin the next routine or class.
constexpr int kEndsOrLeaves[] = {END,      ENDIF,          ENDDO,          ENDCASE, NEXT,         ENDCLASS, FUNCTION,
                                 PROCEDURE, INIT_PROCEDURE, EXIT_PROCEDURE, METHOD,  CLASS_METHOD, CLASS};

struct Bracket {
    int token;
    int closer;
    const char *text;
};

constexpr Bracket kBrackets[] = {
    {'(', ')', "("}, {'[', ']', "["}, {'{', '}', "{"}, {BLOCK_PARAMS, '}', "{"}, {BLOCK_NOPARAMS, '}', "{"},
};

int SymbolOf(const ParseStackView &stack, int k) { return k >= 0 && k <= stack.top ? yychk[stack.states[k]] : 0; }

const Opener *InnermostOpener(int &line)
{
    ParseStackView stack = ParserErrorStack();
    bool closed = false;  // a CLASS's ENDCLASS stands above
    for (int k = stack.top; k > 0; --k) {
        int symbol = SymbolOf(stack, k);
        for (const Opener &o : kOpeners) {
            if (o.closer && symbol == o.closer)
                closed = true;
            if (symbol != o.token || (o.after && SymbolOf(stack, k - 1) != o.after) ||
                (o.notBefore && SymbolOf(stack, k + 1) == o.notBefore))
                continue;
            if (o.closer && closed) {
                closed = false;
                continue;
            }
            line = stack.values[k].line;
            return &o;
        }
    }
    return nullptr;
}

}  // namespace

bool InnermostOpenConstruct(OpenConstruct &out)
{
    int line = 0;
    const Opener *o = InnermostOpener(line);
    if (!o)
        return false;
    out = {o->name, line};
    return true;
}

bool ConstructLeftOpenBy(int token, OpenConstruct &out)
{
    if (std::find(std::begin(kEndsOrLeaves), std::end(kEndsOrLeaves), token) == std::end(kEndsOrLeaves))
        return false;
    int line = 0;
    const Opener *o = InnermostOpener(line);
    if (!o || std::find(std::begin(o->ownWords), std::end(o->ownWords), token) != std::end(o->ownWords))
        return false;
    out = {o->name, line};
    return true;
}

bool InnermostOpenBracket(OpenBracket &out)
{
    ParseStackView stack = ParserErrorStack();
    int closed[128] = {};  // by closing character: those above, not yet matched
    for (int k = stack.top; k > 0; --k) {
        const int symbol = SymbolOf(stack, k);
        if (symbol == ')' || symbol == ']' || symbol == '}')
            ++closed[symbol];
        for (const Bracket &b : kBrackets) {
            if (symbol != b.token)
                continue;
            if (closed[b.closer] > 0) {
                --closed[b.closer];
                break;
            }
            out = {b.text, b.closer, stack.values[k].line, TokenColumn(stack.values[k])};
            return true;
        }
    }
    return false;
}
