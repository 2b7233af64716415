// The LR parse of one run: 0 when the input was accepted, 1 when aborted.
#pragma once

struct LData;

int yyparse();

// With on, reductions run no actions ($$ = $1 throughout): the grammar
// alone decides, for measuring the engine.
void ParserSetDefaultActionsOnly(bool on);

// The engine's stacks as they stood when the syntax error being reported
// was found: entries 0 to top, state k entered by the symbol whose value is
// values[k]. top is -1 outside a syntax error of the run under way.
struct ParseStackView {
    const int *states;
    const LData *values;
    int top;
};
ParseStackView ParserErrorStack();
