// The .dtl files the command writes for a compile unit (--doc with
// --doc-dir: cli::DocumentationFiles), in a directory of the process's own,
// read back and removed.
#pragma once

#include <string_view>
#include <vector>

#include "compile_unit.h"

namespace fuzzing {

// Writes the unit's documentation as the command does at the end of a
// run of the file fuzz.src alone, then checks what the directory holds:
// nothing for a unit with errors; else, for each .dtl the sections go to,
// its distinct sections in the order they came (or a warning that names
// it), each reading back as a section (documentation_check.h) of a class
// whose name one of texts writes; and no other file (no temporary one
// left). Then the files are removed.
void CheckCommandDocumentation(const cli::UnitResult &unit, const std::vector<std::string_view> &texts);

}  // namespace fuzzing
