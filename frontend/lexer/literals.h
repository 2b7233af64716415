// Values of literal tokens: each function puts the value into v.value and
// answers the token. Texts, REAL64 records and strings are pool copies.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lexer/tokens.h"
#include "lyngraph.h"

// Digits: INTEGER up to 2147483647, else REAL. text is terminated.
int DecimalLiteral(char *text, size_t n, LData &v);
// Nine digits or fewer are always an INTEGER in range: DecimalLiteral's
// answer, inline (text need not be terminated).
constexpr size_t kSmallDecimalDigits = 9;
inline int SmallDecimalLiteral(const char *text, size_t n, LData &v)
{
    int32_t small = 0;
    for (size_t i = 0; i < n; ++i)
        small = small * 10 + (text[i] - '0');
    v.value = static_cast<uintptr_t>(static_cast<intptr_t>(small));  // sign-extended, as IntegerToken does
    return INTEGER;
}
// "0x" and hexadecimal digits: INTEGER up to 0x7FFFFFFF, else REAL.
int HexLiteral(const char *text, size_t n, LData &v);
// A number with a fraction or an exponent: REAL. text is terminated.
int RealLiteral(char *text, size_t n, LData &v);
// Places after the "." of a real literal's text; six for any text with an
// exponent (what "%lf" writes), 0 when there is no ".".
uint16_t LiteralDecimals(const char *text, size_t n);
// The characters between the delimiters: MACRO_STRING when the first "&"
// is followed by a letter or "_", else STRING. body[0..16) and body[n] must
// be readable (the body lies in the scanner's buffer); equal strings share
// one pool copy.
int StringLiteral(const char *body, size_t n, LData &v);

enum PseudoConstant { PSEUDO_FILE, PSEUDO_FILEPATH, PSEUDO_LINE, PSEUDO_DATE, PSEUDO_TIME };
// __FILE__, __FILEPATH__, __LINE__, __DATE__, __TIME__ of the current file.
int PseudoConstantLiteral(PseudoConstant which, LData &v);

// The part of a file name after its last backslash, or, without one, after
// its last "/"; the whole name when it has neither.
const char *FileNameWithoutDirectories(const char *name);
// The full path of a file name: kept when it begins with "/", with two
// backslashes or has ":" as its second character; otherwise completed
// against the current directory ("." and ".." resolved). Writes at most 260
// characters and the NUL to out; false (out untouched) when it cannot.
constexpr size_t kMaxFullPath = 260;
bool CompleteFilePath(const char *name, char out[kMaxFullPath + 1]);
