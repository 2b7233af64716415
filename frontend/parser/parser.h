// The LR parse of one run: 0 when the input was accepted, 1 when aborted.
#pragma once

int yyparse();

// With on, reductions run no actions ($$ = $1 throughout): the grammar
// alone decides, for measuring the engine.
void ParserSetDefaultActionsOnly(bool on);
