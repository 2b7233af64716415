// What the semantic actions share: the current graph, node access, pool
// texts, and $$ helpers.
#pragma once

#include <cstring>
#include <string>
#include <strings.h>

#include "diag/diagnostics.h"
#include "driver/run_state.h"
#include "lexer/tokens.h"
#include "lyngraph.h"
#include "lynerr.h"
#include "parser/actions.h"
#include "parser/parse_state.h"

namespace actions {

inline _sgraph *G() { return run.currentGraph; }

// The node n (a dummy for 0 or an index out of range, so a caller that
// writes a field of "no node" changes nothing that matters).
inline SNODE &Node(uintptr_t n)
{
    static SNODE scratch;
    if (!SgraphValid(G(), n)) {
        scratch = SNODE{};
        return scratch;
    }
    return SgraphNode(G(), static_cast<uint32_t>(n));
}
inline unsigned KindOf(uintptr_t n) { return SgraphValid(G(), n) ? Node(n).kind : 0xFFFFu; }
inline bool IsKind(uintptr_t n, unsigned kind) { return SgraphValid(G(), n) && Node(n).kind == kind; }

inline char *Text(uintptr_t value) { return reinterpret_cast<char *>(value); }
inline char *Text(const LData &d) { return Text(d.value); }
inline char *PoolText(const char *s) { return MPAlloc(s, std::strlen(s) + 1); }
inline bool SameNoCase(const char *a, const char *b) { return a && b && strcasecmp(a, b) == 0; }

// $$ = node: only the value word changes.
inline void SetNode(LData &yyval, uintptr_t node) { yyval.value = node; }

// A list followed by one more item: the item goes at the end of the list's
// next chain. A list whose head was dropped after an error (0) starts anew
// with the item, so what follows an error is not lost with it.
inline void AppendToList(LData &yyval, uintptr_t head, uintptr_t item)
{
    if (head)
        SnodeAppendNext(G(), head, item);
    else
        SetNode(yyval, item);
}

// The number of nodes on the next chain from n (a broken chain stops at
// the graph's node count).
inline uint32_t ChainLength(uintptr_t n)
{
    uint32_t count = 0;
    for (; SgraphValid(G(), n) && count < G()->count; n = Node(n).next)
        ++count;
    return count;
}

// The current file record's position (tokens made by the actions).
inline int FinfoLine() { return run.finfo ? run.finfo->line : run.currentLine; }
inline int FinfoStreamLine() { return run.finfo ? run.finfo->streamLine : 0; }

}  // namespace actions
