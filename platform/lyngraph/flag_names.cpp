// Names of the flag bits of class and member nodes, for the printers.
#include <cstdio>
#include <string>

#include "graph_store.h"

namespace {

// A field of the flags word: the name applies when (flags & mask) == value.
struct FlagName {
    uint32_t mask;
    // For a field of several bits this is one setting of the whole field, not a bit to test alone.
    uint32_t value;
    const char *name;
};

constexpr FlagName kClassFlags[] = {
    {0x00400000, 0x00400000, "FINAL"},
    {0x00800000, 0x00800000, "FREEZE"},
    {0x80000000, 0x80000000, "STATIC"},
};

// The rows for 0x3 and 0x30 are two-bit fields, of which at most one row each can match: flags
// 0x31 give HIDDEN and ASSIGN_EXPORTED, not ASSIGN_HIDDEN and ASSIGN_PROTECTED as well.
constexpr FlagName kMemberVarFlags[] = {
    {0x3, 0x1, "HIDDEN"},
    {0x3, 0x2, "PROTECTED"},
    {0x3, 0x3, "EXPORTED"},
    {0x30, 0x10, "ASSIGN_HIDDEN"},
    {0x30, 0x20, "ASSIGN_PROTECTED"},
    {0x30, 0x30, "ASSIGN_EXPORTED"},
    {0x80, 0x80, "NOSAVE"},
    {0x100, 0x100, "VAR"},
    {0x200, 0x200, "CLASS"},
    {0x800, 0x800, "SHARED"},
    {0x1000, 0x1000, "NODEBUG/NODESIGN"},
};

// The same bit can mean something else than in kMemberVarFlags: 0x200 is FINAL here and CLASS
// there. Flags are readable only together with the node's kind.
constexpr FlagName kMethodMemberFlags[] = {
    {0x3, 0x1, "HIDDEN"},
    {0x3, 0x2, "PROTECTED"},
    {0x3, 0x3, "EXPORTED"},
    {0x20, 0x20, "CLASS"},
    {0x80, 0x80, "DEFERRED"},
    {0x100, 0x100, "SYNC"},
    {0x200, 0x200, "FINAL"},
    {0x400, 0x400, "ACCESS"},
    {0x800, 0x800, "ASSIGN"},
    {0x10000, 0x10000, "VIRTUAL"},
    {0x40000, 0x40000, "INTRODUCE"},
    {0x80000, 0x80000, "OVERRIDE"},
    {0x80000000, 0x80000000, "STATIC"},
};

// Statement and expression nodes: the step of ++/-- on an operand (before
// or after it), a literal constant, a declaration's constant initializer,
// the RECOVER USING name, a message sent to super.
constexpr FlagName kOperandFlags[] = {
    {0x1, 0x1, "PRE++"},
    {0x2, 0x2, "PRE--"},
    {0x4, 0x4, "POST++"},
    {0x8, 0x8, "POST--"},
    {0x10, 0x10, "RECOVER_USING"},
    {0x10000, 0x10000, "LITERAL"},
    {0x20000, 0x20000, "CONST_INIT"},
    {0x04000000, 0x04000000, "SUPER"},
};

constexpr FlagName kRoutineFlags[] = {
    {0x100000, 0x100000, "INIT"},
    {0x200000, 0x200000, "EXIT"},
};

constexpr FlagName kSequenceFlags[] = {
    {0x8000, 0x8000, "TRY"},
};

struct StorageName {
    // Compared with the whole data word, not tested as a bit.
    uintptr_t value;
    const char *name;
};

constexpr StorageName kStorageClasses[] = {
    {0x0001, "LOCAL"},  {0x0010, "STATIC"}, {0x0100, "PRIVATE"}, {0x0200, "PUBLIC"},
    {0x0400, "MEMVAR"}, {0x0800, "FIELD"},  {0x1000, "REQUEST"},
};

struct FlagTable {
    const FlagName *rows;
    int count;
};

// Takes the row count from the array's type, so adding a row to a table needs no other change.
template <size_t N>
constexpr FlagTable Table(const FlagName (&rows)[N])
{
    return {rows, static_cast<int>(N)};
}

// Indexed by SFlagSet.
constexpr FlagTable kFlagTables[] = {
    {nullptr, 0},
    Table(kClassFlags),
    Table(kMemberVarFlags),
    Table(kMethodMemberFlags),
    Table(kOperandFlags),
    Table(kRoutineFlags),
    Table(kSequenceFlags),
};

}  // namespace

SgraphFlagNames SgraphFlagsOf(unsigned kind, uint32_t flags)
{
    SgraphFlagNames out{};
    // Starts with all bits and loses each field that gets a name, so what is left over is exactly
    // what the tables could not explain.
    out.unnamed = flags;
    SFlagSet set = SgraphKindInfo(kind).flags;
    // A set beyond the tables yields no names and leaves all flags unnamed, instead of reading
    // past the array.
    if (set >= std::size(kFlagTables))
        return out;
    const FlagTable &table = kFlagTables[set];
    // If the name array fills up, the remaining bits stay in unnamed and are not lost.
    for (int i = 0; i < table.count && out.count < kMaxSgraphFlagNames; ++i) {
        const FlagName &f = table.rows[i];
        // The test of f.value keeps out a row with value 0, which would match whenever its field
        // is clear.
        if ((flags & f.mask) == f.value && f.value) {
            out.names[out.count++] = f.name;
            // Clears the whole field, not just the value.
            out.unnamed &= ~f.mask;
        }
    }
    return out;
}

const char *SgraphStorageClassName(uintptr_t data)
{
    // Only an exact match counts: 0x0011 is neither LOCAL nor STATIC and gives null.
    for (const StorageName &s : kStorageClasses)
        if (s.value == data)
            return s.name;
    return nullptr;
}

std::string SgraphFlagText(unsigned kind, uint32_t flags)
{
    // For a kind that uses kClassFlags, 0x00C00001 becomes FINAL|FREEZE|0x1; flags of 0 give an
    // empty string.
    SgraphFlagNames named = SgraphFlagsOf(kind, flags);
    std::string text;
    for (int i = 0; i < named.count; ++i) {
        if (i)
            text += '|';
        text += named.names[i];
    }
    if (named.unnamed) {
        // The longest result is a bar, 0x and eight digits: 11 characters and the terminator,
        // which fit in 16.
        char rest[16];
        std::snprintf(rest, sizeof rest, "%s0x%X", named.count ? "|" : "", named.unnamed);
        text += rest;
    }
    return text;
}
