// Compile units as the command runs them (cli::CompileUnit: the light
// preprocessor, then the front end), for the targets that fuzz them: the
// settings a settings byte stands for, and a unit's whole result as one
// text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "command_options.h"

namespace fuzzing {

// The settings byte of fuzz_support.h for a unit: options 8, 15 (0x100),
// 18 and 23 as the byte says, the token listing, the parse trace, the
// component trace (by the unit's caller: see CompileAndRender) and options
// 42 and 43; option 44 with documentation (a unit hands its sections back
// in its result and writes no file).
cli::UnitSettings UnitSettingsFor(uint8_t settings, bool documentation = false);

// CompileUnit of text under settings, and what it gave: the graph in the
// text form, every diagnostic with its notes, the exports and libraries,
// the documentation sections, the component trace when kComponentTrace is
// set, and digests of every line of the sink and (with kPrinters) of the
// graph's JSON and DOT forms. A unit that reports as compiled without a
// graph fails.
std::string CompileAndRender(const cli::UnitSettings &settings, uint8_t settingsByte, const std::string &file,
                             std::string_view text);

}  // namespace fuzzing
