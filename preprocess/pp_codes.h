// Named codes of the preprocessor's messages (PP_<NAME>).
#pragma once

#include <cstdint>

namespace pp {

enum Code : uint32_t {
#define MESSAGE(code, name, severity, text) PP_##name = code,
#include "pp_messages.def"
#undef MESSAGE
};

}  // namespace pp
