// SnodeConst: the CONST node and the check of its item list (the rules are
// in lyngraph.h). Items are checked in list order, so a value may name the
// items before it and no other.
#include <string>
#include <unordered_set>
#include <vector>

#include "graph_store.h"

using lyngraph::Valid;

namespace {

// Item names, letter case ignored.
std::string Folded(const char *text)
{
    std::string s(text);
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

const char *NameOf(const SNODE &n)
{
    return n.kind == NK_IDENTIFIER ? reinterpret_cast<const char *>(n.data) : nullptr;
}

// The items along the left links, each once (a cyclic list ends where it
// comes back).
std::vector<uint32_t> CollectItems(_sgraph *g, uintptr_t first)
{
    std::vector<uint32_t> items;
    uint32_t stamp = lyngraph::NewMarkStamp(g);
    std::vector<uint32_t> &marks = g->store->marks;
    for (uintptr_t at = first; Valid(g, at) && marks[at] != stamp; at = g->nodes[at].left) {
        marks[at] = stamp;
        items.push_back(static_cast<uint32_t>(at));
    }
    return items;
}

// A literal, an operation over constant expressions, or the name of an
// earlier item; the operations must form a tree. Iterative: a long chain
// of additions must not use the C++ stack.
bool IsConstantExpression(_sgraph *g, uint32_t root, const std::unordered_set<std::string> &earlier)
{
    uint32_t stamp = lyngraph::NewMarkStamp(g);
    std::vector<uint32_t> &marks = g->store->marks;
    std::vector<uint32_t> pending{root};
    while (!pending.empty()) {
        uint32_t at = pending.back();
        pending.pop_back();
        if (!Valid(g, at) || marks[at] == stamp)
            return false;
        marks[at] = stamp;
        const SNODE &n = g->nodes[at];
        switch (n.kind) {
        case NK_INTEGER: case NK_LOGICAL: case NK_NIL: case NK_REAL: case NK_STRING:
            break;
        case NK_BINARY_OP:
            pending.push_back(n.right);
            pending.push_back(n.left);
            break;
        case NK_UNARY_OP:
            pending.push_back(n.left);
            break;
        case NK_IDENTIFIER:
            if (!NameOf(n) || !earlier.count(Folded(NameOf(n))))
                return false;
            break;
        default:
            return false;
        }
    }
    return true;
}

}  // namespace

uint32_t SnodeConst(_sgraph *g, uintptr_t items, LData pos, int *bad)
{
    uint32_t n = lyngraph::NewNode(g, NK_CONST, pos.line, pos.streamLine);
    int invalid = 0;
    if (n && Valid(g, items)) {
        g->nodes[n].left = static_cast<uint32_t>(items);
        std::unordered_set<std::string> earlier;
        for (uint32_t item : CollectItems(g, items)) {
            const char *name = NameOf(g->nodes[item]);
            bool valid = name && !earlier.count(Folded(name));
            if (valid)
                valid = IsConstantExpression(g, g->nodes[item].right, earlier);
            if (name)
                earlier.insert(Folded(name));
            invalid += valid ? 0 : 1;
        }
    }
    if (bad)
        *bad = invalid;
    return n;
}
