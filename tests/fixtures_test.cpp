// The sources of tests/fixtures: each NAME.src, compiled as the command
// compiles a file it is given with --pp=none (its default options), gives
// what NAME.expected holds: the graph as --dump-graph=text prints it, the
// messages, and the lines the front end printed itself.
//
// After a deliberate change of the output, LYNRIR_UPDATE_FIXTURES=1 makes
// the test write each NAME.expected from its run instead (then read the
// diff before committing it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command_support.h"
#include "compile_support.h"
#include "lyngen.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> FixtureNames()
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(LYNRIR_FIXTURES))
        if (entry.path().extension() == ".src")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Rendered(const std::string &name)
{
    std::string file = name + ".src";
    std::string text = testing_support::ReadFile(std::string(LYNRIR_FIXTURES) + "/" + file);
    lyngen::Reset();  // the command starts each file's exports afresh
    testing_support::Compiled c = testing_support::Compile(text, {}, file.c_str());
    std::string out = testing_support::GraphTextAndMessages(c.graph, c.messages);
    if (!c.stdoutText.empty())
        out += "-- the front end's own output\n" + c.stdoutText;
    return out;
}

class Fixture : public ::testing::TestWithParam<std::string> {};

TEST_P(Fixture, GivesItsExpectedGraphAndMessages)
{
    std::string expected = std::string(LYNRIR_FIXTURES) + "/" + GetParam() + ".expected";
    std::string got = Rendered(GetParam());
    const char *update = std::getenv("LYNRIR_UPDATE_FIXTURES");
    if (update && std::string(update) == "1") {
        std::ofstream(expected, std::ios::binary) << got;
        GTEST_SKIP() << "wrote " << expected;
    }
    ASSERT_TRUE(fs::exists(expected)) << expected << " is missing (LYNRIR_UPDATE_FIXTURES=1 writes it)";
    EXPECT_EQ(got, testing_support::ReadFile(expected)) << expected;
}

INSTANTIATE_TEST_SUITE_P(Sources, Fixture, ::testing::ValuesIn(FixtureNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             std::string name = info.param;
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

}  // namespace
