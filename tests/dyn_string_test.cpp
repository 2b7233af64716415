// DynString: storage steps, borrowed texts, positions, and the operations
// the component generators build their texts with.
#include <gtest/gtest.h>

#include <string>

#include "component/dyn_string.h"

namespace {

// Takes the length from Length(), not from the terminator, so a length that disagrees with the
// stored characters shows in a comparison.
std::string Text(const DynString &s) { return std::string(s.CStr(), static_cast<size_t>(s.Length())); }

// Appending forces the text into storage of its own; constructing from a C string would only
// borrow it.
DynString Owned(const char *text)
{
    DynString s;
    s.Append(text);
    return s;
}

TEST(DynString, EmptyStringGivesAnEmptyTextNeverNull)
{
    DynString s;
    ASSERT_NE(s.CStr(), nullptr);
    EXPECT_STREQ(s.CStr(), "");
    EXPECT_EQ(s.Length(), 0);
    EXPECT_EQ(s.Capacity(), 0);
    EXPECT_STREQ(DynString(nullptr).CStr(), "");
}

TEST(DynString, StorageGrowsInStepsOf256)
{
    DynString s;
    s.Append("x");
    EXPECT_EQ(s.Capacity(), 256);
    // 255 characters and the terminator fill the 256 exactly; the next character forces a second
    // step.
    s.Append(std::string(254, 'x').c_str());
    EXPECT_EQ(s.Length(), 255);
    EXPECT_EQ(s.Capacity(), 256);
    s.Append("x");
    EXPECT_EQ(s.Length(), 256);
    EXPECT_EQ(s.Capacity(), 512);

    // Storage obtained at once for 511 characters: a wanted size of 512.
    std::string text(511, 'y');
    DynString copy;
    copy.CopyFrom(DynString(text.c_str()));
    EXPECT_EQ(copy.Capacity(), 768);
    DynString appended;
    appended.Append(text.c_str());
    EXPECT_EQ(appended.Capacity(), 768);

    // Within this table 256 is an exact fit, but 512 and 1024 each get a further step: 768 and
    // 1280.
    const struct {
        long long wanted;
        int size;
    } sizes[] = {{1, 256}, {256, 256}, {257, 512}, {300, 512}, {511, 512}, {512, 768}, {1024, 1280}};
    for (const auto &c : sizes)
        EXPECT_EQ(DynString::StorageSize(c.wanted), c.size) << c.wanted;
}

TEST(DynString, BorrowedTextIsCopiedBeforeItChanges)
{
    char text[] = "file.src";
    DynString s(text);
    EXPECT_FALSE(s.Owned());
    EXPECT_EQ(s.Capacity(), 0);
    // Compares the pointers, not the characters: a borrowed text is the caller's own array.
    EXPECT_EQ(s.CStr(), text);
    EXPECT_EQ(s.Length(), 8);

    s.Append(".bak");
    EXPECT_TRUE(s.Owned());
    EXPECT_EQ(Text(s), "file.src.bak");
    EXPECT_STREQ(text, "file.src");

    DynString e(text);
    EXPECT_EQ(e.Erase(4, 4), 4);
    EXPECT_EQ(Text(e), "file");
    EXPECT_STREQ(text, "file.src");

    // CharAt hands out a writable pointer, so the copy has to be made before the caller writes
    // through it.
    DynString c(text);
    *c.CharAt(0) = 'F';
    EXPECT_EQ(Text(c), "File.src");
    EXPECT_STREQ(text, "file.src");
}

// Positions: negative ones count from the end, one still negative means the
// length; a position at or beyond the length is outside the text.
TEST(DynString, PositionRules)
{
    // With length 6, a start of -3 becomes 3, which finds 'd' but has passed 'c'. A start of -7
    // becomes -1, still negative, so it counts as 6 and nothing is found.
    const struct {
        int start;
        char c;
        int found;
    } finds[] = {
        {0, 'c', 2}, {-3, 'd', 3}, {-3, 'c', -1}, {-6, 'a', 0}, {-7, 'a', -1}, {5, 'f', 5}, {6, 'f', -1}, {2, 'a', -1},
    };
    const DynString s = Owned("abcdef");
    for (const auto &f : finds)
        EXPECT_EQ(s.Find(f.c, f.start), f.found) << f.start << " " << f.c;

    // The count is cut to what remains: -2 becomes 4, and of the 5 characters asked for only 2 go.
    // The result is the number really removed.
    const struct {
        int pos;
        int count;
        int removed;
        const char *after;
    } erases[] = {
        {0, 2, 2, "cdef"}, {-2, 5, 2, "abcd"}, {4, 100, 2, "abcd"}, {6, 1, 0, "abcdef"},
        {-9, 1, 0, "abcdef"}, {1, 0, 0, "abcdef"}, {0, 6, 6, ""},
    };
    for (const auto &e : erases) {
        DynString t = Owned("abcdef");
        EXPECT_EQ(t.Erase(e.pos, e.count), e.removed) << e.pos;
        EXPECT_EQ(Text(t), e.after) << e.pos;
    }

    // Position 3 is the length of "abc" and so outside: Insert does not append there but leaves
    // the text alone.
    const struct {
        int pos;
        const char *after;
    } inserts[] = {{0, "Xabc"}, {2, "abXc"}, {-1, "abXc"}, {-3, "Xabc"}, {3, "abc"}, {-4, "abc"}, {7, "abc"}};
    for (const auto &i : inserts) {
        DynString t = Owned("abc");
        t.Insert("X", i.pos);
        EXPECT_EQ(Text(t), i.after) << i.pos;
    }
    // In an empty string even position 0 is at the length, so nothing can be inserted.
    DynString empty;
    EXPECT_EQ(empty.Insert("abc", 0), 0);
    EXPECT_EQ(Text(empty), "");

    DynString t = Owned("abc");
    EXPECT_EQ(*t.CharAt(-1), 'c');
    char *outside = t.CharAt(3);
    EXPECT_EQ(*outside, '\0');
    *outside = 'z';  // writable, and not part of the text
    EXPECT_EQ(Text(t), "abc");
    // The 'z' written outside the text must not be seen by a later request for an outside
    // position.
    EXPECT_EQ(*t.CharAt(-5), '\0');
}

TEST(DynString, FindingTexts)
{
    const DynString s = Owned("Name.Ext.src");
    EXPECT_EQ(s.Find("Ext"), 5);
    EXPECT_EQ(s.Find("ext"), -1);
    EXPECT_EQ(s.FindNoCase("ext"), 5);
    // The match at 5 lies before the start, so it does not count.
    EXPECT_EQ(s.FindNoCase("EXT", 6), -1);
    // The length is 12, so -3 starts at 9, just where "src" begins.
    EXPECT_EQ(s.FindNoCase("SRC", -3), 9);
    EXPECT_EQ(s.FindNoCase("", 4), 4);
    EXPECT_EQ(s.FindNoCase(nullptr), -1);
    EXPECT_EQ(s.FindNoCase("src.x"), -1);  // runs past the end
    EXPECT_EQ(s.Find("", 12), -1);         // the start is outside
    EXPECT_EQ(s.FindLast('.'), 8);
    EXPECT_EQ(s.FindLast('/'), -1);
    EXPECT_EQ(DynString().FindNoCase(""), -1);
}

TEST(DynString, ExtensionRemovedFromTheLastDot)
{
    const struct {
        const char *name;
        const char *stem;
    } names[] = {{"foo.src", "foo"}, {"a.b.c", "a.b"}, {"noext", "noext"}};
    for (const auto &n : names) {
        DynString s;
        s.CopyFrom(DynString(n.name));
        // For "a.b.c" the last dot is at 3, and erasing the 2 characters from there leaves "a.b".
        // Without a dot the result is -1, which Erase would take as a position counted from the
        // end, hence the test.
        int dot = s.FindLast('.');
        if (dot >= 0)
            s.Erase(dot, s.Length() - dot);
        EXPECT_EQ(Text(s), n.stem);
    }
}

TEST(DynString, AppendFormsNumbersAndConcat)
{
    DynString s;
    // The second argument is a count: only the "a" of "ab" is taken.
    s.Append("ab", 1).Append(std::string("cd").c_str()).Append(Owned("ef"));
    EXPECT_EQ(Text(s), "acdef");
    // The source is the storage being extended, so it must still be readable if that storage
    // moves.
    s.Append(s);  // its own text
    EXPECT_EQ(Text(s), "acdefacdef");
    // Position 0, count 2: the piece "cd" comes from the very text that is shifted to make room
    // for it.
    s.Insert(s.CStr() + 1, 0, 2);
    EXPECT_EQ(Text(s), "cdacdefacdef");

    DynString n;
    n.AppendNumber(0).Append(" ").AppendNumber(12345).Append(" ").AppendNumber(-42).Append(" ").AppendNumber(255, 16);
    EXPECT_EQ(Text(n), "0 12345 -42 ff");

    const DynString a = Owned("Foo");
    DynString c = DynString::Concat(a, ".dtl");
    EXPECT_EQ(Text(c), "Foo.dtl");
    EXPECT_TRUE(c.Owned());
    EXPECT_EQ(Text(a), "Foo");
}

TEST(DynString, CopyFromOwnsACopy)
{
    DynString s = Owned("first");
    DynString view(s.CStr());  // borrows s's own text
    // The source points into the storage that s is about to replace, so the characters must be
    // copied before that storage is given up.
    s.CopyFrom(view);
    EXPECT_EQ(Text(s), "first");
    DynString empty;
    // Copying an empty string still leaves the target owning storage, unlike a default-constructed
    // one.
    empty.CopyFrom(DynString());
    EXPECT_TRUE(empty.Owned());
    EXPECT_STREQ(empty.CStr(), "");
    DynString copy(s);
    s.Erase(0, 1);
    EXPECT_EQ(Text(copy), "first");
}

TEST(DynString, TextsLongerThan0xFFFFFCountAsEmpty)
{
    // 0xFFFFF characters is the longest text accepted; one more and the whole text counts as empty
    // rather than being cut.
    std::string longest(0xFFFFF, 'a');
    std::string tooLong(0x100000, 'a');
    EXPECT_EQ(DynString(longest.c_str()).Length(), 0xFFFFF);
    EXPECT_EQ(DynString(tooLong.c_str()).Length(), 0);
    DynString s = Owned("x");
    s.Append(tooLong.c_str());
    EXPECT_EQ(Text(s), "x");
    s.Append(tooLong.data(), static_cast<int>(tooLong.size()));  // a counted piece is taken whole
    EXPECT_EQ(s.Length(), 0x100001);
}

TEST(DynString, ReleaseAndResize)
{
    DynString s = Owned("abc");
    s.Release();
    EXPECT_EQ(s.Length(), 0);
    EXPECT_EQ(s.Capacity(), 0);
    EXPECT_FALSE(s.Owned());
    EXPECT_STREQ(s.CStr(), "");

    DynString r = Owned("abcdef");
    // Shrinking keeps the leading characters and the storage.
    r.Resize(3);
    EXPECT_EQ(Text(r), "abc");
    EXPECT_EQ(r.Capacity(), 256);
    r.Resize(0);  // owned text resized to nothing is released
    EXPECT_EQ(r.Capacity(), 0);
    // Grows again from the released state; 600 characters and a terminator need three steps of
    // 256.
    r.Resize(600);
    EXPECT_EQ(r.Length(), 600);
    EXPECT_EQ(r.Capacity(), 768);
}

TEST(DynString, StorageIsGivenBack)
{
    // Other strings may hold blocks already, so the counts are taken relative to this one.
    long before = StringStorageBlocks();
    {
        DynString a = Owned("a");
        DynString b(a);
        DynString c;
        c = a;
        DynString d(std::move(b));
        c = std::move(d);
        DynString e = DynString::Concat(a, "x");
        // The three blocks belong to a, c and e. The text of b went through d to c, and c gave
        // back its earlier copy of a when it was assigned.
        EXPECT_EQ(StringStorageBlocks(), before + 3);
    }
    EXPECT_EQ(StringStorageBlocks(), before);
}

}  // namespace
