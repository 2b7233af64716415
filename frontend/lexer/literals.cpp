// Values of number, string and pseudo-constant literals. (The logicals are
// plain data in the rule table.)
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <locale.h>
#include <unistd.h>

#include "char_class.h"
#include "driver/run_state.h"
#include "lexer/literals.h"
#include "lexer/scanner_internal.h"
#include "lexer/tokens.h"
#include "lynzore.h"

namespace {

// Each literal function turns a token's text into the value word of v and returns the token code.
// Numbers meet in two helpers: IntegerToken stores the number itself in the word, RealToken stores
// the address of a pooled REAL64, and the range check against kIntegerMax decides which is used.
// Strings and file names become pool texts. The pseudo-constants read the run's current file
// record or the clock at the moment of the call, so their values depend on when the scanner
// reaches them.
constexpr uint64_t kIntegerMax = 2147483647;
constexpr size_t kRealBytes = offsetof(REAL64, decimals) + sizeof(uint16_t);
static_assert(kRealBytes + 1 <= sizeof(REAL64), "a shared copy's NUL goes into the padding");
constexpr uint16_t kScannerWidth = 0xFFFF;

// A decimal or hexadecimal digit's value (letters in either case); the
// texts passed hold nothing else.
int DigitValue(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    // In ASCII the digits sort before the letters, so one comparison tells them apart; setting
    // 0x20 lowers a letter: 'F' (0x46) becomes 'f' and gives 15.
    return u <= '9' ? u - '0' : (u | 0x20) - 'a' + 10;
}

// The value of the digits, or kIntegerMax + 1 once it is beyond the range.
uint64_t Accumulate(const char *digits, size_t n, unsigned base)
{
    uint64_t v = 0;
    // Stopping once v passes the limit keeps v * base + digit far inside 64 bits, however long the
    // text is. 99999999999 stops after ten digits and is answered as 2147483648.
    for (size_t i = 0; i < n && v <= kIntegerMax; ++i)
        v = v * base + static_cast<unsigned>(DigitValue(digits[i]));
    return std::min(v, kIntegerMax + 1);
}

// The value word holds the number sign-extended, as an int read back gives it.
int IntegerToken(int32_t value, LData &v)
{
    v.value = static_cast<uintptr_t>(static_cast<intptr_t>(value));
    return INTEGER;
}

// Equal reals share one record (no one changes a REAL64 in place): its
// value, width and decimals, without the padding after them.
int RealToken(double value, uint16_t decimals, LData &v)
{
    REAL64 r{value, kScannerWidth, decimals};
    // The fields go one by one into a zeroed array, so that equal numbers give equal bytes for the
    // pool to match. The decimals are part of those bytes: 1.5 and 1.50 get separate records.
    char bytes[kRealBytes] = {};
    std::memcpy(bytes, &r.value, sizeof r.value);
    std::memcpy(bytes + offsetof(REAL64, width), &r.width, sizeof r.width);
    std::memcpy(bytes + offsetof(REAL64, decimals), &r.decimals, sizeof r.decimals);
    v.value = reinterpret_cast<uintptr_t>(MPShared(bytes, sizeof bytes));
    return REAL;
}

// "%lf" in the C locale, whatever locale the driver has set.
std::string FormatLf(double value)
{
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    locale_t previous = cLocale ? uselocale(cLocale) : nullptr;
    // The largest double takes 309 digits, a point and six places, so 512 bytes hold any result.
    char text[512];
    std::snprintf(text, sizeof text, "%lf", value);
    if (previous)
        uselocale(previous);
    return text;
}

double StringToDouble(const char *text)
{
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return cLocale ? strtod_l(text, nullptr, cLocale) : std::strtod(text, nullptr);
}

uint16_t PlacesAfterDot(const char *text, size_t n)
{
    const char *dot = static_cast<const char *>(std::memchr(text, '.', n));
    if (!dot)
        return 0;
    // "12.345" has n = 6 and its dot at index 2, which gives 3; "12." gives 0. The cap keeps the
    // count within the 16-bit field.
    size_t places = n - static_cast<size_t>(dot - text) - 1;
    return static_cast<uint16_t>(std::min<size_t>(places, 0xFFFF));
}

int StringOrMacro(const char *text)
{
    // Only the first "&" counts: "a& &b" stays a STRING, because a blank follows the first one.
    const char *amp = std::strchr(text, '&');
    char c = amp ? amp[1] : '\0';
    if (lyntext::IsNameStart(c))
        return MACRO_STRING;
    return STRING;
}

int PoolString(const char *text, LData &v)
{
    v.value = reinterpret_cast<uintptr_t>(PoolText(text, std::strlen(text)));
    return STRING;
}

int LocalTime(const char *format, LData &v)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[64] = "";
    // If the conversion fails, text keeps its initial empty string and that is pooled.
    if (localtime_r(&now, &local))
        std::strftime(text, sizeof text, format, &local);
    return PoolString(text, v);
}

bool IsFullPath(const char *name)
{
    return name[0] == '/' || (name[0] == '\\' && name[1] == '\\') || (name[0] && name[1] == ':');
}

const char *CurrentName()
{
    return run.finfo ? run.finfo->name : "";
}

}  // namespace

int DecimalLiteral(char *text, size_t n, LData &v)
{
    if (n <= kSmallDecimalDigits)
        return SmallDecimalLiteral(text, n, v);
    uint64_t value = Accumulate(text, n, 10);
    if (value <= kIntegerMax)
        return IntegerToken(static_cast<int32_t>(value), v);
    // The real is converted from the text again, since Accumulate has capped its value. 2147483647
    // is still an INTEGER, while 2147483648 becomes a REAL with 0 decimals.
    return RealToken(__dcnStringToFloatConst(text), LiteralDecimals(text, n), v);
}

int HexLiteral(const char *text, size_t n, LData &v)
{
    const char *digits = text + 2;
    // The text must hold at least the two characters of the prefix, or this unsigned count wraps.
    size_t count = n - 2;
    uint64_t value = Accumulate(digits, count, 16);
    if (value <= kIntegerMax)
        return IntegerToken(static_cast<int32_t>(value), v);
    // Summed from the last digit on, the k-th from the right weighing 16^k.
    double sum = 0;
    // ldexp(d, 4 * k) is d times 16^k: in 0x80000000 the 8 has k = 7 and adds 8 * 2^28 =
    // 2147483648. The bound on the exponent keeps the cast to int in range and is already far
    // beyond what a double can hold.
    for (size_t k = 0; k < count; ++k)
        sum += std::ldexp(DigitValue(digits[count - 1 - k]), static_cast<int>(std::min<size_t>(4 * k, 1 << 20)));
    return RealToken(sum, 0, v);
}

int RealLiteral(char *text, size_t n, LData &v)
{
    return RealToken(__dcnStringToFloatConst(text), LiteralDecimals(text, n), v);
}

uint16_t LiteralDecimals(const char *text, size_t n)
{
    bool exponent = std::find_if(text, text + n, [](char c) { return c == 'e' || c == 'E'; }) != text + n;
    if (!exponent)
        return PlacesAfterDot(text, n);
    std::string number(text, n);
    // "1.5e3" is written out as "1500.000000", hence six places; a number too large for a double
    // prints as "inf", which has no dot and gives 0.
    std::string formatted = FormatLf(StringToDouble(number.c_str()));
    return PlacesAfterDot(formatted.data(), formatted.size());
}

int StringLiteral(const char *body, size_t n, LData &v)
{
    char *copy = MPSharedReadable16(body, n);  // the body lies in the scanner's buffer
    v.value = reinterpret_cast<uintptr_t>(copy);
    // The test runs on the copy because it needs terminated text; without a copy the value is 0
    // and the token a plain STRING.
    return copy ? StringOrMacro(copy) : STRING;
}

const char *FileNameWithoutDirectories(const char *name)
{
    // A backslash wins over any slash: "a\b/c" gives "b/c". The result points into name.
    const char *cut = std::strrchr(name, '\\');
    if (!cut)
        cut = std::strrchr(name, '/');
    return cut ? cut + 1 : name;
}

bool CompleteFilePath(const char *name, char out[kMaxFullPath + 1])
{
    if (!name[0])
        return false;
    std::vector<char> cwd(4096);
    if (!getcwd(cwd.data(), cwd.size()))
        return false;
    // Resolve "." and ".." the way a full-path service does, by the text
    // alone (nothing needs to exist).
    std::string joined = std::string(cwd.data()) + "/" + name;
    std::vector<std::string> parts;
    size_t from = 0;
    // The last part ends at joined.size(), after which from is one past it and the loop stops.
    // With the directory /a/b, "../c/./d" leaves the parts a, c, d.
    while (from <= joined.size()) {
        size_t to = std::min(joined.find('/', from), joined.size());
        std::string part = joined.substr(from, to - from);
        if (part == "..") {
            // A ".." at the root has nothing to remove and is dropped.
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        from = to + 1;
    }
    std::string path;
    for (const std::string &part : parts)
        path += "/" + part;
    // A trailing slash is kept, and a path with no parts left is the root itself.
    if (path.empty() || joined.back() == '/')
        path += "/";
    if (path.size() > kMaxFullPath)
        return false;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

int PseudoConstantLiteral(PseudoConstant which, LData &v)
{
    const char *name = CurrentName();
    switch (which) {
    case PSEUDO_FILE:
        return PoolString(FileNameWithoutDirectories(name), v);
    case PSEUDO_FILEPATH: {
        char full[kMaxFullPath + 1];
        // When the path cannot be completed, for an empty name or an overlong result, the name is
        // used as it stands.
        bool completed = !IsFullPath(name) && CompleteFilePath(name, full);
        return PoolString(completed ? full : name, v);
    }
    case PSEUDO_LINE:
        return IntegerToken(run.finfo ? run.finfo->line : 0, v);
    case PSEUDO_DATE:
        return LocalTime("%Y%m%d", v);
    case PSEUDO_TIME:
        return LocalTime("%T", v);
    }
    return PoolString("", v);
}
