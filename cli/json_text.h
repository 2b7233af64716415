// Writing JSON: strings escaped, control bytes as \u00XX, valid UTF-8 kept
// and any other byte taken as the code point of its value.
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

}  // namespace cli
