// The kind table: the name of every node kind, what its `data` (and
// `memberInfo`) hold, and which bits of its `flags` have names. All
// printers and the constructors read it.
#include <array>

#include "graph_store.h"
#include "kind_rows.h"

namespace {

using lyngraph::KindRow;
using lyngraph::kKindRows;

constexpr std::array<SKindInfo, 256> BuildTable()
{
    std::array<SKindInfo, 256> table{};
    for (SKindInfo &info : table)
        info = {nullptr, SDATA_NONE, SDATA_NUMBER, SFLAGS_NONE};
    for (const KindRow &row : kKindRows)
        table[row.kind] = {row.name, row.data, row.member, row.flags};
    return table;
}

}  // namespace

namespace lyngraph {
constexpr std::array<SKindInfo, 256> kindTable = BuildTable();
}

using lyngraph::kindTable;

const SKindInfo &SgraphKindInfo(unsigned kind)
{
    static constexpr SKindInfo kNoKind{nullptr, SDATA_NONE, SDATA_NUMBER, SFLAGS_NONE};
    return kind < kindTable.size() ? kindTable[kind] : kNoKind;
}
