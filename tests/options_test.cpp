// The option table: definition, the three set/was-set differences, lookup
// by leading name.
#include <gtest/gtest.h>

#include "lynrir/lynrir.h"

namespace {

class OptionTable : public ::testing::Test {
protected:
    void SetUp() override { InitOptions(); }
    char w[2] = "w";
    char wi[3] = "wi";
    char five[5] = "five";
};

TEST_F(OptionTable, InvalidEntriesAnswerZeroAndChangeNothing)
{
    for (int n : {-1, 64, 1000, 7}) {  // 7 is never defined here
        EXPECT_EQ(OptionIsSet(n), 0) << n;
        EXPECT_EQ(OptionSet(n, 1), 0) << n;
        EXPECT_EQ(OptionIsSet(n), 0) << n;
        EXPECT_EQ(OptionWasSet(n), 0) << n;
        OptionSetInt(n, 5);
        EXPECT_EQ(OptionGetInt(n), 0) << n;
        EXPECT_EQ(OptionGetString(n), nullptr) << n;
    }
}

TEST_F(OptionTable, SetAndWasSetDiffer)
{
    OptionNew(5, five, 1, 0);
    EXPECT_EQ(OptionIsSet(5), 1);
    EXPECT_EQ(OptionWasSet(5), 1);
    EXPECT_EQ(OptionSet(5, 0), 1);  // the previous state
    EXPECT_EQ(OptionIsSet(5), 0);
    EXPECT_EQ(OptionWasSet(5), 1);  // never cleared by OptionSet

    OptionNew(7, five, 0, 0);
    OptionSetInt(7, 42);
    EXPECT_EQ(OptionIsSet(7), 1);
    EXPECT_EQ(OptionWasSet(7), 0);  // OptionSetInt does not touch it
    EXPECT_EQ(OptionGetInt(7), 42);
    OptionSet(7, 0);
    EXPECT_EQ(OptionGetInt(7), 0);  // an option that is off reads 0

    // Only the low byte switches; any nonzero value marks wasSet.
    OptionNew(9, five, 0, 0);
    OptionSet(9, 0x100);
    EXPECT_EQ(OptionIsSet(9), 0);
    EXPECT_EQ(OptionWasSet(9), 1);
}

TEST_F(OptionTable, StringValuesAreThePointer)
{
    OptionNew(3, five, 0, 0x1FF);
    char text[] = "abc";
    OptionSetString(3, text);
    EXPECT_EQ(OptionGetString(3), text);
    EXPECT_EQ(OptionGet(five)->kind, 0xFF);  // low byte of kind kept
}

TEST_F(OptionTable, EntryZeroIsNeverDefinedButWorks)
{
    OptionNew(0, five, 0, 0);
    EXPECT_EQ(OptionIsDefined(0), 0);
    OptionSet(0, 1);
    EXPECT_EQ(OptionIsSet(0), 1);
    OptionNew(63, w, 0, 0);
    EXPECT_EQ(OptionIsDefined(63), 1);
    EXPECT_EQ(OptionIsDefined(64), 0);
}

TEST_F(OptionTable, RedefinitionOverwrites)
{
    OptionNew(4, five, 0, 0);
    OptionSetInt(4, 9);
    OptionNew(4, w, 1, 0);
    EXPECT_EQ(OptionGetInt(4), 0);
    EXPECT_STREQ(OptionGet(w)->name, "w");
    EXPECT_EQ(OptionGet(five), nullptr);
}

TEST_F(OptionTable, LookupTakesTheLongestLeadingName)
{
    OptionNew(10, w, 0, 0);
    OptionNew(11, wi, 0, 0);
    char sameName[2] = "W";
    OptionNew(12, sameName, 0, 0);
    struct Case {
        const char *text;
        int number;  // -1: none
    } cases[] = {{"wi2", 11}, {"w3", 10}, {"WI", 11}, {"w", 10}, {"x", -1}, {"", -1}};
    for (const Case &c : cases) {
        OptionRecord *o = OptionGet(const_cast<char *>(c.text));
        if (c.number < 0) {
            EXPECT_EQ(o, nullptr) << c.text;
        } else {
            ASSERT_NE(o, nullptr) << c.text;
            EXPECT_EQ(o->number, c.number) << c.text;  // ties go to the lowest entry
        }
    }
    EXPECT_EQ(OptionGet(nullptr), nullptr);
}

}  // namespace
