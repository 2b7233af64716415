// What the parser could have used where a syntax error was found: the
// tokens that the state on top of the stack shifts, and those it reduces
// for that a reduction then leads to a state that shifts them (the states
// reached by the default reductions on the way decide), as yacc-style
// "expected" lists are computed from the LALR tables.
#pragma once

#include <string>
#include <vector>

#include "parser/parser.h"

// The most spellings a note lists; a longer list says nothing useful.
constexpr size_t kMostExpectedSpellings = 6;

// The spellings (TokenSpelling) of the tokens the stack could take next,
// each once, in token order; stops after more than `most` spellings.
std::vector<const char *> ExpectedSpellings(const ParseStackView &stack, size_t most = kMostExpectedSpellings);

// "expected 'TO'", "expected one of ')', ','"; empty when none is expected
// or more than kMostExpectedSpellings are.
std::string ExpectedNote(const ParseStackView &stack);
