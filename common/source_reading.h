// What every reader of source files agrees on (the command's files and the
// light preprocessor's includes): a UTF-8 byte-order mark at the start of a
// file is no part of its text, and a file larger than the size limit is
// refused instead of read until memory runs out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lyntext {

// As editors on Windows write it before the first character.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The length of the byte-order mark text starts with: 3 or 0.
inline size_t ByteOrderMarkLength(std::string_view text)
{
    return text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark ? kUtf8ByteOrderMark.size() : 0;
}

// The largest file read unless --max-file-size says otherwise.
inline constexpr uint64_t kDefaultMaxFileSize = uint64_t{2} << 30;

// A size as the messages give it: in GiB, MiB or KiB when it is a whole
// number of them, else in bytes ("2 GiB", "1536 KiB", "1000 bytes").
inline std::string SizeText(uint64_t bytes)
{
    static constexpr struct {
        uint64_t unit;
        const char *name;
    } kUnits[] = {{uint64_t{1} << 30, " GiB"}, {uint64_t{1} << 20, " MiB"}, {uint64_t{1} << 10, " KiB"}};
    for (const auto &u : kUnits)
        if (bytes >= u.unit && bytes % u.unit == 0)
            return std::to_string(bytes / u.unit) + u.name;
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

// Why a file over the limit is not read.
inline std::string FileTooLargeReason(uint64_t limit)
{
    return "larger than the limit of " + SizeText(limit) + " (--max-file-size)";
}

}  // namespace lyntext
