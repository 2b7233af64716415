// Writing JSON: strings escaped, control bytes as \u00XX, valid UTF-8 kept.
// A text's other bytes are taken as the code points of their values (the
// sources' single-byte character set); a file name's, which are bytes of the
// system's and no characters, are U+FFFD, and the name's bytes go elsewhere
// too (see IsUtf8).
#pragma once

#include <string>
#include <string_view>

namespace cli {

void AppendJsonString(std::string &out, std::string_view text);
inline std::string JsonString(std::string_view text)
{
    std::string out;
    AppendJsonString(out, text);
    return out;
}

void AppendJsonFileName(std::string &out, std::string_view name);
inline std::string JsonFileName(std::string_view name)
{
    std::string out;
    AppendJsonFileName(out, name);
    return out;
}

// Whether text is UTF-8 throughout; a file name that is not is written with
// its bytes as a URI reference as well (FileUri), which keeps every byte.
bool IsUtf8(std::string_view text);

}  // namespace cli
