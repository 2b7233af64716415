// The runtime's literal conversion and process exit.
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "lynzore.h"

namespace {

// The powers of ten that a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMostExactPower = 22;
constexpr int kMostDigits = 15;  // below 2^53: the digits are an exact double
constexpr int kLargestExponent = 1 << 20;  // beyond it, only strtod

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Adds a digit to the significant digits; false once there are too many.
bool AddDigit(char c, uint64_t &digits, int &count)
{
    if (digits == 0 && c == '0')
        return true;  // a leading zero
    digits = digits * 10 + static_cast<unsigned>(c - '0');
    return ++count <= kMostDigits;
}

// Most literals, without strtod: digits, an optional fraction and exponent
// and nothing after them, with few enough digits to be an exact double and
// a power of ten that is exact as well. One multiplication or division of
// two exact doubles rounds correctly, so the value is strtod's. False for
// any other text.
bool ConvertExactly(const char *p, double &value)
{
    uint64_t digits = 0;
    int count = 0, scale = 0;
    const char *start = p;
    for (; IsDigit(*p); ++p)
        if (!AddDigit(*p, digits, count))
            return false;
    bool anyDigit = p != start;
    if (*p == '.') {
        for (start = ++p; IsDigit(*p); ++p, --scale)
            if (!AddDigit(*p, digits, count))
                return false;
        anyDigit = anyDigit || p != start;
    }
    if (!anyDigit)
        return false;
    if (*p == 'e' || *p == 'E') {
        bool negative = p[1] == '-';
        p += p[1] == '-' || p[1] == '+' ? 2 : 1;
        if (!IsDigit(*p))
            return false;
        int exponent = 0;
        for (; IsDigit(*p); ++p) {
            exponent = exponent * 10 + (*p - '0');
            if (exponent > kLargestExponent)
                return false;
        }
        scale += negative ? -exponent : exponent;
    }
    if (*p != '\0' || scale < -kMostExactPower || scale > kMostExactPower)
        return false;
    double d = static_cast<double>(digits);
    value = scale < 0 ? d / kExactPowers[-scale] : d * kExactPowers[scale];
    return true;
}

}  // namespace

double __dcnStringToFloatConst(char *text)
{
    if (!text)
        return 0.0;
    double value;
    if (ConvertExactly(text, value))
        return value;
    // strtod rounds correctly; the C locale keeps "." the decimal point
    // whatever locale the driver runs in.
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return strtod_l(text, nullptr, cLocale);
}

void __sysExit(int status)
{
    std::fflush(nullptr);
    std::exit(status);
}
