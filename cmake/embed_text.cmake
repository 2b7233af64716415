# Turns a text file into a C++ source that holds it as a byte array:
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DNAMESPACE=ns -DSYMBOL=kName -P embed_text.cmake
# gives `const unsigned char ns::kName[]` (the text, NUL-terminated) and
# `const std::size_t ns::kNameSize` (its length without the NUL). CRLF line
# ends become LF and a UTF-8 byte-order mark is dropped, as when the
# command reads a file.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
string(REPLACE "0x0d,0x0a," "0x0a," bytes "${bytes}")
string(REGEX REPLACE "^0xef,0xbb,0xbf," "" bytes "${bytes}")
string(REPEAT "0x..," 16 row)
string(REGEX REPLACE "(${row})" "\\1\n    " bytes "${bytes}")
file(RELATIVE_PATH from "${CMAKE_CURRENT_LIST_DIR}/.." "${INPUT}")
set(text "// Made from ${from} by cmake/embed_text.cmake: edit that file, not this one.
#include <cstddef>

namespace ${NAMESPACE} {

extern const unsigned char ${SYMBOL}[];
extern const std::size_t ${SYMBOL}Size;

const unsigned char ${SYMBOL}[] = {
    ${bytes}0};
const std::size_t ${SYMBOL}Size = sizeof ${SYMBOL} - 1;

}  // namespace ${NAMESPACE}
")
file(WRITE "${OUTPUT}" "${text}")
