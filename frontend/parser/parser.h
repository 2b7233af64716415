// The LR parse of one run: 0 when the input was accepted, 1 when aborted.
#pragma once

int yyparse();
