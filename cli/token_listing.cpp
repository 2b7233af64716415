// The token listing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "token_listing.h"

#include "lexer/scanner.h"
#include "lexer/tokens.h"

namespace {

// How the value word of a token is to be read: as an integer, as a pointer to characters, as a
// pointer to a REAL64, or not at all.
enum class ValueForm { None, Number, Text, Real };

ValueForm FormOf(int token)
{
    switch (token) {
    case INTEGER:
    case LOGICAL:
    case POWER:
    case CONTAINS:
    case ARROW:
    case INIT_PROCEDURE:
    case EXIT_PROCEDURE:
        return ValueForm::Number;
    case IDENTIFIER:
    case MACRO_IDENTIFIER:
    case STRING:
    case MACRO_STRING:
        return ValueForm::Text;
    case REAL:
        return ValueForm::Real;
    default:
        // The ranges rest on the numbering of the tokens: one added between the end points is
        // listed as a number without a case of its own.
        if ((token >= EXACT_EQ && token <= DECREMENT) || (token >= COLON_ASSIGN && token <= MOD_ASSIGN))
            return ValueForm::Number;
        return ValueForm::None;
    }
}

std::string Quoted(const char *text)
{
    // The dash stands without quotes, so a missing text differs from the text "-", which is listed
    // in quotes.
    if (!text)
        return "-";
    std::string out = "\"";
    // With signed characters, bytes from 0x80 up would count as below 0x20 and be escaped.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        if (*p == '"' || *p == '\\') {
            out += '\\';
            out += static_cast<char>(*p);
        } else if (*p < 0x20 || *p == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", *p);
            out += hex;
        } else {
            out += static_cast<char>(*p);
        }
    }
    return out + "\"";
}

// printf in the C locale, whatever locale the program has set.
template <typename... Args>
std::string Format(const char *format, Args... args)
{
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    // uselocale changes the calling thread only. If the C locale could not be made, nothing is
    // switched and nothing needs restoring.
    locale_t previous = cLocale ? uselocale(cLocale) : nullptr;
    char text[400];
    std::snprintf(text, sizeof text, format, args...);
    if (previous)
        uselocale(previous);
    return text;
}

double ReadBack(const std::string &text)
{
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return cLocale ? strtod_l(text.c_str(), nullptr, cLocale) : std::strtod(text.c_str(), nullptr);
}

std::string ShortestReal(double v)
{
    // A NaN never equals itself, so the search below could not succeed for it.
    if (!std::isfinite(v))
        return Format("%g", v);
    // 17 significant digits identify every double, so this holds even if no shorter form reads
    // back.
    int digits = 17;
    for (int p = 1; p <= 17; ++p)
        if (ReadBack(Format("%.*g", p, v)) == v) {
            digits = p;
            break;
        }
    // The exponent is taken from the rounded text, not computed from v. For 300, one digit is
    // enough: "3e+02" gives exponent 2, no decimals are needed, and "300" becomes "300.0". For
    // 0.00125, three digits and exponent -3 give 3 - 1 + 3 = 5 decimals.
    std::string scientific = Format("%.*e", digits - 1, v);
    int exponent = std::atoi(scientific.c_str() + scientific.find('e') + 1);
    std::string text = exponent >= -4 && exponent < 16 ? Format("%.*f", std::max(digits - 1 - exponent, 0), v)
                                                        : scientific;
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

std::string ValueText(int token, const LData &value)
{
    switch (FormOf(token)) {
    case ValueForm::Number:
        // Only the low 32 bits count, read as signed: 0xFFFFFFFF is listed as -1.
        return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(value.value)));
    case ValueForm::Text:
        return Quoted(reinterpret_cast<const char *>(value.value));
    case ValueForm::Real: {
        const REAL64 *r = reinterpret_cast<const REAL64 *>(value.value);
        return r ? ShortestReal(r->value) + "/" + std::to_string(r->decimals) : "-";
    }
    case ValueForm::None:
        break;
    }
    return "-";
}

}  // namespace

std::string FormatTokenLine(int token, const LData &value)
{
    const char *name = TokenName(token);
    return std::to_string(value.line) + " " + std::to_string(value.streamLine) + " " + std::to_string(token) +
           " " + (name ? name : "?") + " " + ValueText(token, value);
}

int ListTokens(FILE *out)
{
    int count = 0;
    for (;;) {
        // yylex leaves the token's data in the global yylval, so the line must be formatted before
        // the next call.
        int token = yylex();
        std::fprintf(out, "%s\n", FormatTokenLine(token, yylval).c_str());
        // Tested after printing, so the end of input has a line but is not counted.
        if (token == END_OF_INPUT)
            return count;
        ++count;
    }
}
