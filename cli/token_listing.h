// The command's token listing (--tokens): one line per token,
// "LINE STREAMLINE NUMBER NAME VALUE".
#pragma once

#include <cstdio>
#include <string>

#include "lyngraph.h"

// VALUE is
//  - the number, for INTEGER, LOGICAL, the operator tokens and the INIT/EXIT
//    priority tokens;
//  - the text in double quotes, for IDENTIFIER, MACRO_IDENTIFIER, STRING and
//    MACRO_STRING; a double quote and a backslash get a backslash before
//    them, control bytes (below 0x20, and 0x7F) are written as \xNN, so a
//    line stays one line; other bytes are written as they are;
//  - for REAL, the shortest digits that read back as the same double (found
//    with %.1g to %.17g), written without an exponent when the decimal
//    exponent is from -4 to 15, with ".0" added when there is neither a "."
//    nor an exponent, then "/" and the decimals: 2147483648.0/0, 300.0/6,
//    1e+20/6;
//  - "-" for every other token.
std::string FormatTokenLine(int token, const LData &value);

// Reads tokens with yylex until the end of the input, printing a line for
// each (the end of input too). Answers the number of tokens before the end.
int ListTokens(FILE *out);
