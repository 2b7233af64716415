// Reading a source file as the front end wants it.
#pragma once

#include <string>

namespace cli {

// The name messages give the standard input ("-" as FILE).
inline constexpr const char *kStandardInputName = "<stdin>";

// Reads path ("-": the standard input) into text, CRLF line ends turned
// into LF and a line feed added after a last line without one. On failure
// returns false with the system's reason in reason (a directory gives "Is a
// directory").
bool ReadSourceFile(const std::string &path, std::string &text, std::string &reason);

}  // namespace cli
