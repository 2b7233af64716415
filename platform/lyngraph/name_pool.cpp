// The name pool: the #pragma MAP table of a graph, in insertion order.
#include <cstring>

#include "graph_store.h"

namespace lyngraph {

// A key already present gets the new value but keeps its place in the order and its first copy, so
// repeats take no arena room.
void NamePool::Insert(const char *key, size_t length, void *value)
{
    std::string_view name(key, length);
    auto found = index_.find(name);
    if (found != index_.end()) {
        entries_[found->second].value = value;
        return;
    }
    // Copies one byte past the name, which the caller must have readable, and then overwrites it:
    // "abcdef" with length 3 copies "abcd" and keeps "abc".
    char *copy = arena_.Copy(key, length + 1);
    if (!copy)
        return;
    copy[length] = '\0';
    entries_.push_back({copy, value});
    // The view must point at the arena copy, since the caller's key may not last; a position is
    // stored because entries_ moves as it grows.
    index_.emplace(std::string_view(copy, length), entries_.size() - 1);
}

void *NamePool::Find(std::string_view key) const
{
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : entries_[found->second].value;
}

void NamePool::ForEach(void (*visit)(const char *, void *, void *), void *ctx) const
{
    if (!visit)
        return;
    for (const Entry &e : entries_)
        visit(e.key, e.value, ctx);
}

NamePool &ProcessNames()
{
    static NamePool names(ProcessArena());
    return names;
}

NamePool &CurrentNames()
{
    _sgraph *g = SgraphCurrent();
    return g ? g->store->names : ProcessNames();
}

}  // namespace lyngraph

namespace {

// A null graph means the process-wide pool here, even while a graph is current; KorPoolInsert goes
// by the current graph instead.
lyngraph::NamePool &PoolOf(_sgraph *g)
{
    return g && g->store ? g->store->names : lyngraph::ProcessNames();
}

}  // namespace

void KorPoolInsert(char *key, unsigned long keyLength, void *value)
{
    if (!key)
        return;
    // keyLength counts the NUL; stop early at a NUL inside the given length.
    size_t length = keyLength == 0 ? std::strlen(key) : strnlen(key, keyLength - 1);
    lyngraph::CurrentNames().Insert(key, length, value);
}

void *KorPoolFind(_sgraph *g, const char *key)
{
    return key ? PoolOf(g).Find(key) : nullptr;
}

void KorPoolForEach(_sgraph *g, void (*visit)(const char *, void *, void *), void *ctx)
{
    PoolOf(g).ForEach(visit, ctx);
}
