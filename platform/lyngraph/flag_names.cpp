// Names of the flag bits of class and member nodes, for the printers.
#include "graph_store.h"

namespace {

// A field of the flags word: the name applies when (flags & mask) == value.
struct FlagName {
    uint32_t mask;
    uint32_t value;
    const char *name;
};

constexpr FlagName kClassFlags[] = {
    {0x00400000, 0x00400000, "FINAL"},
    {0x00800000, 0x00800000, "FREEZE"},
    {0x80000000, 0x80000000, "STATIC"},
};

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

struct FlagTable {
    const FlagName *rows;
    int count;
};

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
};

}  // namespace

SgraphFlagNames SgraphFlagsOf(unsigned kind, uint32_t flags)
{
    SgraphFlagNames out{};
    out.unnamed = flags;
    SFlagSet set = SgraphKindInfo(kind).flags;
    if (set >= std::size(kFlagTables))
        return out;
    const FlagTable &table = kFlagTables[set];
    for (int i = 0; i < table.count && out.count < kMaxSgraphFlagNames; ++i) {
        const FlagName &f = table.rows[i];
        if ((flags & f.mask) == f.value && f.value) {
            out.names[out.count++] = f.name;
            out.unnamed &= ~f.mask;
        }
    }
    return out;
}
