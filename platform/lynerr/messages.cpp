// The message table, built once from messages.def.
#include <algorithm>

#include "lynerr.h"

namespace lynerr {
namespace {

constexpr Severity ERROR = Severity::Error;
constexpr Severity WARNING = Severity::Warning;

std::vector<MessageInfo> BuildTable()
{
    std::vector<MessageInfo> table = {
#define MESSAGE(code, name, severity, text) {code, #name, severity, text},
#include "messages.def"
#undef MESSAGE
    };
    // Lookup searches by binary search, so the codes must ascend here; the sort lets messages.def
    // list its rows in any order. The sort is not stable, so entries sharing a code end up in no
    // fixed order.
    std::sort(table.begin(), table.end(),
              [](const MessageInfo &a, const MessageInfo &b) { return a.code < b.code; });
    return table;
}

}  // namespace

const std::vector<MessageInfo> &Table()
{
    // Built on the first call and constant afterwards, so pointers returned by Lookup stay valid
    // until static destruction.
    static const std::vector<MessageInfo> table = BuildTable();
    return table;
}

const MessageInfo *Lookup(uint32_t code)
{
    const auto &table = Table();
    auto it = std::lower_bound(table.begin(), table.end(), code,
                               [](const MessageInfo &m, uint32_t c) { return m.code < c; });
    return it != table.end() && it->code == code ? &*it : nullptr;
}

}  // namespace lynerr
