// Values of number, logical and pseudo-constant literals.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "lexer/literals.h"
#include "lexer_test_support.h"
#include "lynzore.h"

namespace {

using lexertest::Brief;
using lexertest::ScannerRun;

// A source text and the listing that Brief gives for it, shared by the integer and the real tests.
struct Case {
    const char *source;
    const char *tokens;
};

// The value decides, not the number of digits: 2147483647 is the last INTEGER and one more becomes
// a REAL with 0 decimals, in decimal and in hex alike. Leading zeros therefore change nothing. In
// 0xE the E is a digit and not an exponent.
TEST(Literals, IntegersAndTheRealFallback)
{
    const Case cases[] = {
        {"0 7 2147483647", "INTEGER 0, INTEGER 7, INTEGER 2147483647"},
        {"2147483648", "REAL 2147483648.0/0"},
        {"00000000000000000000042", "INTEGER 42"},
        {"99999999999999999999", "REAL 1e+20/0"},
        {"0x7FFFFFFF 0x7fffffff 0x0", "INTEGER 2147483647, INTEGER 2147483647, INTEGER 0"},
        {"0x80000000", "REAL 2147483648.0/0"},
        {"0xFFFFFFFFFF", "REAL 1099511627775.0/0"},
        {"0x000000000000080000000", "REAL 2147483648.0/0"},
        {"0xE", "INTEGER 14"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Brief(c.source), c.tokens) << c.source;
}

// The number after the slash counts the places as written, so 12.000 has 3 although its value
// prints as 12.0. With an exponent it is 6, whatever was written before it.
TEST(Literals, RealsAndTheirDecimals)
{
    const Case cases[] = {
        {"1.25", "REAL 1.25/2"},     {"3.0e2", "REAL 300.0/6"},  {"1.50", "REAL 1.5/2"},
        {".5", "REAL 0.5/1"},        {"12.000", "REAL 12.0/3"},  {"1e3", "REAL 1000.0/6"},
        {"1.5E-2", "REAL 0.015/6"},  {"0.1", "REAL 0.1/1"},      {"1E-300", "REAL 1e-300/6"},
        {"123456789.123456789", "REAL 123456789.12345679/9"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Brief(c.source), c.tokens) << c.source;
}

TEST(Literals, RealRecords)
{
    // The 300 hex digits make a value near 2 to the power 1200, beyond the range of a double, so
    // it becomes infinite as 1e999 does. The last literal has 70000 places, more than the 16-bit
    // count can hold, and stops at 65535.
    ScannerRun scan("1.5 1e999 0x" + std::string(300, 'F') + " 1." + std::string(70000, '0'));
    std::vector<lexertest::ScannedToken> tokens = scan.Tokens();
    ASSERT_EQ(tokens.size(), 4u);
    for (const lexertest::ScannedToken &t : tokens) {
        ASSERT_EQ(t.token, REAL);
        EXPECT_EQ(reinterpret_cast<const REAL64 *>(t.value.value)->width, 0xFFFF);
    }
    const REAL64 *huge = reinterpret_cast<const REAL64 *>(tokens[1].value.value);
    EXPECT_TRUE(std::isinf(huge->value));
    EXPECT_EQ(huge->decimals, 0);  // "%lf" writes "inf": no places
    EXPECT_TRUE(std::isinf(reinterpret_cast<const REAL64 *>(tokens[2].value.value)->value));
    EXPECT_EQ(reinterpret_cast<const REAL64 *>(tokens[3].value.value)->decimals, 0xFFFF);  // at most
}

// Most literals convert without strtod (digits and a power of ten that a
// double holds exactly); the value must be strtod's to the last bit, on
// both sides of every limit of that shortcut.
TEST(Literals, RealConversionRoundsAsStrtodDoes)
{
    std::vector<std::string> texts = {
        "0.1", "0.3", "2.675", "4.35", ".5", "3.", "1.e5", "0", "0.0", "00012.5000", "12.5e+3", "7E-0",
        "1e22", "1e23", "1e-22", "1E-23", "9e-23", "123456789012345", "1234567890123456", "9007199254740993",
        "0.000000000000000000000000123", "123456789012345e7", "1.7976931348623157e308", "5e-324", "1e400",
        "0.1e0000000000000000000000000000001", "1" + std::string(40, '0') + "e-40", "1e", "1e+", "1.5x",
        "0x1p3", "0x10",
    };
    std::mt19937 rng(11);
    // The generator is captured by reference, so each call goes on with the sequence; a copy would
    // repeat the same digits. A count of 0 gives an empty string.
    auto digits = [&rng](unsigned count) {
        std::string d;
        for (unsigned i = 0; i < count; ++i)
            d += static_cast<char>('0' + rng() % 10);
        return d;
    };
    while (texts.size() < 20000) {
        // Up to 18 digits on each side of the point, which passes the 15 digits that a double is
        // sure to hold.
        std::string text = digits(rng() % 19);
        if (rng() % 3) {
            text += '.';
            text += digits(rng() % 19);
        }
        // Both sides may have come out empty. Adding a digit turns "" into "5" and "." into ".5".
        if (text.empty() || text == ".")
            text += "5";
        // Exponents reach 39 either way, past 22, the largest power of ten that a double holds
        // exactly.
        if (rng() % 3 == 0)
            text += std::string(rng() % 2 ? "e" : "E-") + std::to_string(rng() % 40);
        texts.push_back(text);
    }
    for (std::string &text : texts) {
        double expected = std::strtod(text.c_str(), nullptr);
        double converted = __dcnStringToFloatConst(text.data());
        // Compares the bytes, because == would take 0.0 and -0.0 as equal and so miss a difference
        // in the sign bit.
        EXPECT_EQ(std::memcmp(&converted, &expected, sizeof expected), 0) << text;
    }
}

TEST(Literals, DecimalsCounted)
{
    const struct {
        const char *text;
        uint16_t decimals;
    } cases[] = {{"1.50", 2}, {".5", 1}, {"12.000", 3}, {"1e3", 6}, {"1.5E-2", 6}, {"7", 0}, {"2.e4", 6}};
    for (const auto &c : cases)
        EXPECT_EQ(LiteralDecimals(c.text, std::strlen(c.text)), c.decimals) << c.text;
}

// A backslash takes precedence over a slash: "a\b/c.src" is cut after the backslash and keeps
// "b/c.src". Slashes are looked at when there is no backslash, and a name that ends in one leaves
// an empty string.
TEST(Literals, FileNames)
{
    const struct {
        const char *name;
        const char *file;
    } cases[] = {
        {"C:\\src\\main.src", "main.src"}, {"src/main.src", "main.src"}, {"main.src", "main.src"},
        {"a\\b/c.src", "b/c.src"},         {"dir/", ""},                 {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(FileNameWithoutDirectories(c.name), c.file) << c.name;
        ScannerRun scan("__FILE__", c.name);
        std::vector<lexertest::ScannedToken> tokens = scan.Tokens();
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(tokens[0].token, STRING);
        EXPECT_STREQ(reinterpret_cast<const char *>(tokens[0].value.value), c.file) << c.name;
    }
}

// Returns a string of its own, so the result stays valid after the scan is gone. ASSERT cannot be
// used in a function that returns a value, hence EXPECT and the check for an empty list.
std::string FilePathOf(const char *name)
{
    ScannerRun scan("__FILEPATH__", name);
    std::vector<lexertest::ScannedToken> tokens = scan.Tokens();
    EXPECT_EQ(tokens.size(), 1u);
    return tokens.empty() ? "" : reinterpret_cast<const char *>(tokens[0].value.value);
}

TEST(Literals, FullPaths)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    std::string here = cwd;
    // In the root directory the paths expected below would otherwise start with two slashes.
    if (here == "/")
        here.clear();
    // Names that start with a slash, a double backslash or a drive letter stay as they are. Others
    // are joined to the current directory with "." and ".." resolved, and the empty name stays
    // empty.
    const struct {
        std::string name, path;
    } cases[] = {
        {"/abs/x.src", "/abs/x.src"},
        {"\\\\server\\share\\x.src", "\\\\server\\share\\x.src"},
        {"C:\\src\\x.src", "C:\\src\\x.src"},
        {"rel/x.src", here + "/rel/x.src"},
        {"./a/../b.src", here + "/b.src"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FilePathOf(c.name.c_str()), c.path) << c.name;

    // A full path of more than 260 characters cannot be made: the name (as
    // long as a file record holds) stays.
    std::string longName(255, 'n');
    // The rest of the test makes sense only if the joined path is too long, so it needs a current
    // directory of at least five characters: 5 + 1 + 255 is 261.
    ASSERT_GT(here.size() + 1 + longName.size(), kMaxFullPath);
    EXPECT_EQ(FilePathOf(longName.c_str()), longName);
    char out[kMaxFullPath + 1];
    EXPECT_FALSE(CompleteFilePath(longName.c_str(), out));
}

TEST(Literals, LineDateAndTime)
{
    ScannerRun scan("\n\n__LINE__ __DATE__ __TIME__ __Date__");
    std::vector<lexertest::ScannedToken> tokens = scan.Tokens();
    // The two line ends at the start give a single EOS as the first token, so __LINE__ is the
    // second and has the value 3. The last word shows that the case matters: __Date__ is an
    // ordinary identifier.
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_EQ(tokens[1].token, INTEGER);
    EXPECT_EQ(tokens[1].value.value, 3u);
    ASSERT_EQ(tokens[2].token, STRING);
    std::string date = reinterpret_cast<const char *>(tokens[2].value.value);
    ASSERT_EQ(date.size(), 8u);
    for (char c : date)
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << date;
    // Eight digits with the year first sort as text in the order of the dates, so a string
    // comparison is enough.
    EXPECT_GE(date, "20240101");
    ASSERT_EQ(tokens[3].token, STRING);
    std::string time = reinterpret_cast<const char *>(tokens[3].value.value);
    ASSERT_EQ(time.size(), 8u);
    // In HH:MM:SS the colons stand at 2 and 5, the two positions that leave 2 when divided by 3.
    for (size_t i = 0; i < time.size(); ++i)
        EXPECT_TRUE(i % 3 == 2 ? time[i] == ':' : std::isdigit(static_cast<unsigned char>(time[i]))) << time;
    EXPECT_EQ(tokens[4].token, IDENTIFIER);
}

}  // namespace
