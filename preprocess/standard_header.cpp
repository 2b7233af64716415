#include "standard_header.h"

#include <cstddef>

namespace pp {

// standard_header_text.cpp, made from std.ch at build time.
extern const unsigned char kStandardHeaderText[];
extern const std::size_t kStandardHeaderTextSize;

std::string_view StandardHeader()
{
    return {reinterpret_cast<const char *>(kStandardHeaderText), kStandardHeaderTextSize};
}

Prelude StandardHeaderPrelude() { return {std::string(kStandardHeaderName), "", std::string(StandardHeader())}; }

}  // namespace pp
