// The standard command header, std.ch, built into the library from
// share/std.ch when it is compiled, so that the command has it
// wherever it is moved. The full preprocessor reads it before every file
// (as a Prelude) unless told not to (--no-std).
#pragma once

#include <string_view>

#include "preprocess.h"

namespace pp {

// The name messages give it.
inline constexpr std::string_view kStandardHeaderName = "std.ch";

// Its text, as std.ch holds it (LF line ends).
std::string_view StandardHeader();

// It as a file read before the preprocessed one: no path, its text.
Prelude StandardHeaderPrelude();

}  // namespace pp
