// One table from token to how the user writes it: the keywords from the
// lexer's keyword table, everything else from kSpellings here.
#include "parser/token_spelling.h"

#include <charconv>
#include <cstdio>

#include "lexer/keywords.h"
#include "lexer/tokens.h"
#include "lyngraph.h"

namespace {

// One fixed row of the token table. The rows are copied into SpellingTable last, so a row here
// replaces any character or keyword text already set for its token.
struct Spelling {
    int token;
    const char *text;
};

// The tokens that are not a keyword of the keyword table: kinds of
// operands, phrases of several words, operators, the ends of a statement
// and of the input. Characters not listed here are spelt as themselves.
constexpr Spelling kSpellings[] = {
    {END_OF_INPUT, "end of file"},
    {EOS, "end of line"},
    {IDENTIFIER, "a name"},
    {MACRO_IDENTIFIER, "a name"},
    {INTEGER, "a number"},
    {REAL, "a number"},
    {STRING, "a string"},
    {MACRO_STRING, "a string"},
    {LOGICAL, "a logical value"},
    {BLOCK_PARAMS, "a code block"},
    {BLOCK_NOPARAMS, "a code block"},
    {NIL, "'NIL'"},
    {EMPTY_ARRAY, "'{}'"},
    {EMPTY_PARENS, "'()'"},
    {PARAMLIST, "'.PARAMLIST'"},
    {CLASS_METHOD, "'CLASS METHOD'"},
    {INLINE_CLASS_METHOD, "'INLINE CLASS METHOD'"},
    {INLINE_METHOD, "'INLINE METHOD'"},
    {CLASS_VAR, "'CLASS VAR'"},
    {INIT_PROCEDURE, "'INIT PROCEDURE'"},
    {EXIT_PROCEDURE, "'EXIT PROCEDURE'"},
    {FIELD_ALIAS, "'FIELD->'"},
    {MEMVAR_ALIAS, "'MEMVAR->'"},
    {POWER, "'**'"},
    {EXACT_EQ, "'=='"},
    {AND, "'.AND.'"},
    {OR, "'.OR.'"},
    {NOT, "'.NOT.'"},
    {EQ, "'='"},
    {NE, "'!='"},
    {LE, "'<='"},
    {GE, "'>='"},
    {INCREMENT, "'++'"},
    {DECREMENT, "'--'"},
    {ARROW, "'->'"},
    {COLON_ASSIGN, "':='"},
    {PLUS_ASSIGN, "'+='"},
    {MINUS_ASSIGN, "'-='"},
    {POWER_ASSIGN, "'**='"},
    {MULT_ASSIGN, "'*='"},
    {DIV_ASSIGN, "'/='"},
    {MOD_ASSIGN, "'%='"},
    {CONTAINS, "'$'"},
    {CHAR_QUOTE, "\"'\""},
    {CHAR_DQUOTE, "'\"'"},
};

// Spellings indexed by token. Entries of text may point into this object's own character and
// keyword arrays, so a copy would still point into the original; Table() therefore hands out a
// reference to a single instance.
struct SpellingTable {
    // An entry that no pass of the constructor fills stays null, which TokenSpelling passes on to
    // its caller.
    const char *text[kLastNamedToken + 1] = {};
    char character[256][8] = {};
    char keyword[kKeywordCount][24] = {};

    // Three passes, each overwriting the one before: characters, keywords, then kSpellings. No
    // index is checked, so 255 and the tokens of both tables must not exceed kLastNamedToken.
    SpellingTable()
    {
        for (int c = 1; c < 256; ++c) {
            if (c >= 0x20 && c < 0x7F)
                std::snprintf(character[c], sizeof character[c], "'%c'", c);
            else
                std::snprintf(character[c], sizeof character[c], "'\\x%02X'", c);
            text[c] = character[c];
        }
        // The first row of a token names it (IF before its other name IIF).
        for (int k = kKeywordCount - 1; k >= 0; --k) {
            char *out = keyword[k];
            size_t n = 0;
            out[n++] = '\'';
            // Stopping at n = 22 leaves room for the closing quote and the terminator in 24 bytes,
            // so a keyword longer than 21 characters is cut.
            for (const char *p = kKeywords[k].name; *p && n + 2 < sizeof keyword[k]; ++p)
                out[n++] = static_cast<char>(*p >= 'a' && *p <= 'z' ? *p - 'a' + 'A' : *p);
            out[n++] = '\'';
            out[n] = '\0';
            text[kKeywords[k].token] = out;
        }
        for (const Spelling &s : kSpellings)
            text[s.token] = s.text;
    }
};

const SpellingTable &Table()
{
    // Built on the first call and kept until the program ends, so the returned spellings need no
    // freeing.
    static const SpellingTable table;
    return table;
}

// A text of the source in double quotes, control characters as \xNN, cut
// after 32 characters.
std::string Excerpt(const char *text, char quote)
{
    constexpr size_t kLongest = 32;
    std::string out(1, quote);
    size_t n = 0;
    // Unsigned bytes keep values from 0x80 up out of the control character test below. A null text
    // gives just the two quotes.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); p && *p; ++p, ++n) {
        // n counts source characters, not output, so an escape counts as one. The check needs a
        // 33rd character: exactly 32 are shown whole, while 40 give 32 and "...".
        if (n == kLongest) {
            out += "...";
            break;
        }
        if (*p < 0x20 || *p == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", *p);
            out += hex;
        } else {
            out += static_cast<char>(*p);
        }
    }
    return out + quote;
}

std::string ShortestReal(double value)
{
    char text[64];
    // Without a precision, to_chars writes the shortest digits that read back as the same double,
    // 0.1 as "0.1". It adds no terminator, hence the string built from end.
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("?");
}

// Valid only for names and strings, where the value field holds the address of the text; for
// INTEGER it is the number itself.
const char *ValueText(const LData &value) { return reinterpret_cast<const char *>(value.value); }

}  // namespace

const char *TokenSpelling(int token)
{
    // Keeps tokens such as -1 from indexing outside the table.
    if (token < 0 || token > kLastNamedToken)
        return nullptr;
    return Table().text[token];
}

std::string TokenDescription(int token, const LData &value)
{
    switch (token) {
    case IDENTIFIER:
        return "name " + Excerpt(ValueText(value), '\'');
    case MACRO_IDENTIFIER:
        return "macro variable " + Excerpt(ValueText(value), '\'');
    case STRING:
    case MACRO_STRING:
        return "string " + Excerpt(ValueText(value), '"');
    case INTEGER:
        return "number '" + std::to_string(value.value) + "'";
    case REAL: {
        const auto *real = reinterpret_cast<const REAL64 *>(value.value);
        return real ? "number '" + ShortestReal(real->value) + "'" : std::string("a number");
    }
    case LOGICAL:
        return value.value ? "'.T.'" : "'.F.'";
    default:
        break;
    }
    // Null for a token out of range or without an entry; the number is then shown instead, as in
    // "token -1".
    const char *spelling = TokenSpelling(token);
    return spelling ? spelling : "token " + std::to_string(token);
}
