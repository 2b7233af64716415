// The innermost open construct: the topmost stack entry entered by a block's
// first keyword. A state is entered by one symbol only (yychk), so the
// keywords on the stack are exactly those whose construct has not been
// reduced yet.
#include "parser/open_construct.h"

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
};

// IF "(" is the inline IF of an expression, not a block.
constexpr Opener kOpeners[] = {
    {IF, 0, '(', "IF"},
    {CASE, DO, 0, "DO CASE"},
    {WHILE, 0, 0, "WHILE"},
    {FOR, 0, 0, "FOR"},
    {BEGIN, 0, 0, "BEGIN SEQUENCE"},
    {CLASS, 0, 0, "CLASS"},
};

int SymbolOf(const ParseStackView &stack, int k) { return k >= 0 && k <= stack.top ? yychk[stack.states[k]] : 0; }

}  // namespace

bool InnermostOpenConstruct(OpenConstruct &out)
{
    ParseStackView stack = ParserErrorStack();
    for (int k = stack.top; k > 0; --k) {
        int symbol = SymbolOf(stack, k);
        for (const Opener &o : kOpeners) {
            if (symbol != o.token || (o.after && SymbolOf(stack, k - 1) != o.after) ||
                (o.notBefore && SymbolOf(stack, k + 1) == o.notBefore))
                continue;
            out = {o.name, stack.values[k].line};
            return true;
        }
    }
    return false;
}
