// What the first word of a statement the grammar rejects may have meant: a
// command of the full preprocessor, which this front end's grammar does not
// have (USE, SKIP, @ ...), or a misspelt statement keyword (WHLIE).
#pragma once

#include <string_view>

// The command as written in upper case when word names one of the full
// preprocessor's commands, else null.
const char *FullPreprocessorCommand(std::string_view word);

// How a statement with a name as its first word goes on.
enum class StatementRest { Alone, FollowedByMore };

// The statement keyword, in upper case, that word most likely misspells: one
// within two edits (within one for a keyword of four letters or fewer) that
// can begin a statement going on as rest does, and that leaves more than
// half of the word as written; the nearest, the first of the table among
// equals. Null when none is that near, and for a command of the full
// preprocessor.
const char *MisspeltStatementKeyword(std::string_view word, StatementRest rest);
