// Rewriting a logical line: defined names replaced, and the command
// translations that nearly every hand-written program relies on.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "line_text.h"

namespace pp {

// name (letter case kept) -> text; looked up by views of the line as well
using DefineTable = std::map<std::string, std::string, std::less<>>;

// Every word outside string literals that names a define is replaced by
// its text, in which defines are replaced in turn (a name is not replaced
// again inside its own text).
void ExpandDefines(LineText &line, const DefineTable &defines);

// At the start of a statement: "DO WHILE cond" -> "WHILE cond" (DO
// blanked, so the columns stay), "NEXT var" -> "NEXT" (var blanked),
// "? list" -> "QOut(list)" and "?? list" -> "QQOut(list)".
void TranslateCommands(LineText &line);

}  // namespace pp
