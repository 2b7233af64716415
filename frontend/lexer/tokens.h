// Token numbers shared by the scanner, the parser tables and diagnostics.
#pragma once

#include <cstdint>

enum Token : int {
    END_OF_INPUT = 0,
    CHAR_HASH = '#',
    CHAR_DOLLAR = '$',
    CHAR_PERCENT = '%',
    CHAR_AMPERSAND = '&',
    CHAR_QUOTE = '\'',
    CHAR_DQUOTE = '"',
    CHAR_LPAREN = '(',
    CHAR_RPAREN = ')',
    CHAR_STAR = '*',
    CHAR_PLUS = '+',
    CHAR_COMMA = ',',
    CHAR_MINUS = '-',
    CHAR_DOT = '.',
    CHAR_SLASH = '/',
    CHAR_COLON = ':',
    CHAR_LT = '<',
    CHAR_GT = '>',
    CHAR_AT = '@',
    CHAR_LBRACKET = '[',
    CHAR_RBRACKET = ']',
    CHAR_LBRACE = '{',
    CHAR_BAR = '|',
    CHAR_RBRACE = '}',
    TOKEN_ERROR = 256,
#define TOKEN(number, name) name = number,
#include "tokens.def"
#undef TOKEN
    // Operator codes that no text produces.
    OP_ASSIGN = 357,
    OP_UNARY_PLUS = 370,
    OP_UNARY_MINUS = 371,
    OP_UNARY_HASH = 384,
};

constexpr int kFirstNamedToken = 257;
constexpr int kLastNamedToken = 385;

// The token's name ("IDENTIFIER", "CHAR_LPAREN", "'?'" for other characters,
// "END_OF_INPUT", "error"); null for a number that is no token.
const char *TokenName(int token);

// Modifier bits carried in a token's flags word.
enum TokenFlag : uint32_t {
    FLAG_STATIC = 0x80000000u,
    FLAG_FREEZE = 0x00800000u,
    FLAG_FINAL_CLASS = 0x00400000u,
    FLAG_DEFERRED = 0x00000080u,
    FLAG_SYNC = 0x00000100u,
    FLAG_FINAL = 0x00000200u,
    FLAG_ACCESS = 0x00000400u,
    FLAG_ASSIGN = 0x00000800u,
    FLAG_VIRTUAL = 0x00010000u,
    FLAG_INTRODUCE = 0x00040000u,
    FLAG_OVERRIDE = 0x00080000u,
};
