// The shift/reduce conflicts of the grammar are all resolved by shifting;
// each reading shows in the reductions of a small source.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "compile_support.h"
#include "parser/parse_trace.h"

namespace {

// The rules reduced while compiling text, as " 80 132 ..." (one blank
// before each number).
std::string Reductions(const std::string &text)
{
    ParseTraceEnable(true);
    const std::string trace = testing_support::Compile(text).trace;
    ParseTraceEnable(false);
    std::string rules;
    for (const char *p = trace.c_str(); (p = std::strstr(p, "reduce ")) != nullptr; p += 7) {
        rules += ' ';
        rules += std::to_string(std::atoi(p + 7));
    }
    return rules + " ";
}

int Times(const std::string &reductions, int rule)
{
    // Built by appending: GCC 12 warns falsely (-Wrestrict) about a literal
    // joined to a string at -O3.
    std::string needle = " ";
    needle += std::to_string(rule);
    needle += ' ';
    int n = 0;
    for (size_t at = reductions.find(needle); at != std::string::npos; at = reductions.find(needle, at + 1))
        ++n;
    return n;
}

TEST(ConflictReadings, EachConflictShifts)
{
    struct Count {
        int rule;
        int times;
    };
    const struct {
        const char *reading;
        const char *source;
        Count counts[2];
    } cases[] = {
        {"a name alone is statement 80, not an expression", "x\n", {{80, 1}, {83, 0}}},
        {"a signed name alone is statement 81", "-x\n", {{81, 1}, {83, 0}}},
        {"= at the start of a statement assigns (132), not compares", "x = 1\n", {{132, 1}, {153, 0}}},
        {"a subscript after a subscript extends the list: one indexed expression", "y := a[1][2]\n",
         {{255, 1}, {211, 1}}},
        {"the comma after IF ( expression continues the inline IF", "y := IF(a, b, c)\n", {{193, 1}, {135, 0}}},
        {"a member keyword continues the section", "CLASS K\nVAR a\nVAR b\nENDCLASS\n", {{310, 1}, {308, 0}}},
        {"an option word is shifted in var_attributes", "CLASS K\nVAR a NOSAVE\nENDCLASS\n", {{360, 1}, {361, 0}}},
        {"SHARED is shifted after a class variable list", "CLASS K\nCLASS VAR a SHARED\nENDCLASS\n",
         {{334, 1}, {333, 0}}},
    };
    for (const auto &c : cases) {
        std::string reductions = Reductions(c.source);
        for (const Count &count : c.counts)
            EXPECT_EQ(Times(reductions, count.rule), count.times)
                << c.reading << ", rule " << count.rule << ":" << reductions;
    }
}

}  // namespace
