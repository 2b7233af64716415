// Rewriting a logical line: defined names replaced, and the command
// translations that nearly every hand-written program relies on.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "line_text.h"

namespace pp {

// What a name is defined as: its text, and its parameters when it is
// written with them (#define NAME(a, b) text; NAME() has none).
struct Macro {
    std::string text;
    std::vector<std::string> params;
    bool withParams = false;

    bool operator==(const Macro &) const = default;
};

// name (letter case kept) -> its define; looked up by views of the line as well
using DefineTable = std::map<std::string, Macro, std::less<>>;

// A use of a define that could not be expanded: its message's code and
// insert, at the use.
struct ExpansionError {
    uint32_t code;
    Origin at;
    std::string insert;
};

// Every word outside string literals that names a define is replaced by
// its text, and the result read again with the rest of the line for more
// defines; a name is not replaced again inside its own expansion. A define
// with parameters is replaced only where "(" follows its name: its
// parameters by the arguments, each expanded first. The expansion points
// at the use; the arguments' text keeps its own origin.
std::vector<ExpansionError> ExpandDefines(LineText &line, const DefineTable &defines);

// At the start of a statement: "DO WHILE cond" -> "WHILE cond" (DO
// blanked, so the columns stay), "NEXT var" -> "NEXT" (var blanked),
// "? list" -> "QOut(list)" and "?? list" -> "QQOut(list)".
void TranslateCommands(LineText &line);

}  // namespace pp
