// Writing JSON: strings escaped, control bytes as \u00XX, valid UTF-8 kept
// and any other byte taken as the code point of its value.
#pragma once

#include <string>

namespace cli {

void AppendJsonString(std::string &out, const std::string &text);
inline std::string JsonString(const std::string &text)
{
    std::string out;
    AppendJsonString(out, text);
    return out;
}

}  // namespace cli
