// Token names: the named tokens by their name, the characters the grammar
// uses by their CHAR_ name, other characters as a quoted character.
#include <cstdio>

#include "lexer/tokens.h"

namespace {

struct NamedToken {
    int number;
    const char *name;
};

constexpr NamedToken kNamed[] = {
    {END_OF_INPUT, "END_OF_INPUT"},
    {TOKEN_ERROR, "error"},
    {CHAR_HASH, "CHAR_HASH"},
    {CHAR_DOLLAR, "CHAR_DOLLAR"},
    {CHAR_PERCENT, "CHAR_PERCENT"},
    {CHAR_AMPERSAND, "CHAR_AMPERSAND"},
    {CHAR_QUOTE, "CHAR_QUOTE"},
    {CHAR_DQUOTE, "CHAR_DQUOTE"},
    {CHAR_LPAREN, "CHAR_LPAREN"},
    {CHAR_RPAREN, "CHAR_RPAREN"},
    {CHAR_STAR, "CHAR_STAR"},
    {CHAR_PLUS, "CHAR_PLUS"},
    {CHAR_COMMA, "CHAR_COMMA"},
    {CHAR_MINUS, "CHAR_MINUS"},
    {CHAR_DOT, "CHAR_DOT"},
    {CHAR_SLASH, "CHAR_SLASH"},
    {CHAR_COLON, "CHAR_COLON"},
    {CHAR_LT, "CHAR_LT"},
    {CHAR_GT, "CHAR_GT"},
    {CHAR_AT, "CHAR_AT"},
    {CHAR_LBRACKET, "CHAR_LBRACKET"},
    {CHAR_RBRACKET, "CHAR_RBRACKET"},
    {CHAR_LBRACE, "CHAR_LBRACE"},
    {CHAR_BAR, "CHAR_BAR"},
    {CHAR_RBRACE, "CHAR_RBRACE"},
#define TOKEN(number, name) {number, #name},
#include "lexer/tokens.def"
#undef TOKEN
};

// One name slot per number from 0 to the last named token; characters
// without a CHAR_ name get "'c'" or "'\xNN'" written into their own slot.
struct NameTable {
    const char *name[kLastNamedToken + 1] = {};
    char character[256][7] = {};

    NameTable()
    {
        for (int c = 1; c < 256; ++c) {
            if (c >= 0x20 && c < 0x7F)
                std::snprintf(character[c], sizeof character[c], "'%c'", c);
            else
                std::snprintf(character[c], sizeof character[c], "'\\x%02X'", c);
            name[c] = character[c];
        }
        for (const NamedToken &t : kNamed)
            name[t.number] = t.name;
    }
};

const NameTable &Names()
{
    static const NameTable table;
    return table;
}

}  // namespace

const char *TokenName(int token)
{
    if (token < 0 || token > kLastNamedToken)
        return nullptr;
    return Names().name[token];
}
