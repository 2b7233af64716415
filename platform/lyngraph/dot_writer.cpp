// The Graphviz DOT form: one box per node reached from the root, one
// labelled edge per link; a node's out-edges in print order (data, loop
// record, left, right, then next), which ordering=out keeps.
#include <vector>

#include "graph_store.h"
#include "text_format.h"

namespace lyngraph {
namespace {

constexpr size_t kLabelText = 40;  // longer texts are cut in labels

void AppendLabelData(std::string &out, const SNODE &n)
{
    // The data class decides how the word may be read: text and reals are pointers to follow,
    // operators and numbers are signed values held in the word itself.
    switch (n.dataClass) {
    case SDATA_TEXT:
        // Writes a backslash and an n, which DOT shows as a line break inside the label.
        out += "\\n";
        AppendDotText(out, TextOf(n.data), kLabelText);
        return;
    case SDATA_REAL:
        // A node without a value gets no extra label line.
        if (const REAL64 *real = RealOf(n.data)) {
            out += "\\n";
            AppendDouble(out, real->value);
        }
        return;
    case SDATA_OPERATOR:
        out += "\\n";
        // An operator with no known symbol is still identified by its number, which is printed
        // either way.
        if (const char *symbol = OperatorSymbol(static_cast<intptr_t>(n.data))) {
            out += symbol;  // plain ASCII, nothing to escape
            out += ' ';
        }
        AppendNumber(out, static_cast<intptr_t>(n.data));
        return;
    case SDATA_NUMBER:
        out += "\\n";
        AppendNumber(out, static_cast<intptr_t>(n.data));
        return;
    default:  // node and loop data are edges
        return;
    }
}

void AppendEdge(std::string &out, const _sgraph *g, uintptr_t from, uintptr_t to, const char *label)
{
    // Callers pass every link unchecked. Index 0 or an invalid one must give no edge, since
    // Graphviz would create an empty box for any node name it meets in an edge.
    if (!SgraphValid(g, to))
        return;
    out += "  n";
    AppendUnsigned(out, from);
    out += " -> n";
    AppendUnsigned(out, to);
    out += " [label=\"";
    out += label;
    out += "\"];\n";
}

void AppendEdges(std::string &out, const _sgraph *g, uintptr_t id)
{
    const SNODE &n = g->nodes[id];
    if (n.dataClass == SDATA_NODE)
        AppendEdge(out, g, id, n.data, "data");
    if (n.dataClass == SDATA_LOOP) {
        // A loop node may lack its record, when MakeLoop could not allocate it; its ordinary links
        // are still drawn.
        if (const SLOOP *loop = LoopOf(n.data)) {
            AppendEdge(out, g, id, loop->var, "var");
            AppendEdge(out, g, id, loop->init, "init");
            AppendEdge(out, g, id, loop->cond, "cond");
            AppendEdge(out, g, id, loop->incr, "incr");
            AppendEdge(out, g, id, loop->body, "body");
        }
    }
    AppendEdge(out, g, id, n.left, "left");
    AppendEdge(out, g, id, n.right, "right");
    AppendEdge(out, g, id, n.next, "next");
}

void AppendNode(std::string &text, const _sgraph *g, uintptr_t id)
{
    const SNODE &n = g->nodes[id];
    text += "  n";
    AppendUnsigned(text, id);
    text += " [label=\"#";
    AppendUnsigned(text, id);
    text += ' ';
    AppendKindName(text, n.kind);
    AppendLabelData(text, n);
    std::string names;
    // Collected in a string of their own so that the line break is added only when there are names
    // to follow it.
    if (AppendFlagNames(names, n.kind, n.flags))
        text += "\\n" + names;  // names are plain ASCII
    text += "\"];\n";
    AppendEdges(text, g, id);
}

// The nodes reached from the root, in index order.
std::vector<uintptr_t> Reached(const _sgraph *g)
{
    // One mark per node index. The marks end the walk on cyclic graphs and list shared nodes once,
    // and the explicit stack keeps long next chains off the C++ stack.
    std::vector<uint8_t> seen(g->count, 0);
    std::vector<uintptr_t> stack;
    if (SgraphValid(g, g->root))
        stack.push_back(g->root);
    while (!stack.empty()) {
        uintptr_t id = stack.back();
        stack.pop_back();
        // Links are pushed unchecked, and a node can be pushed several times before it is first
        // popped, so both tests belong here.
        if (!SgraphValid(g, id) || seen[id])
            continue;
        seen[id] = 1;
        const SNODE &n = g->nodes[id];
        SgraphChild children[kMaxSgraphChildren];
        for (int i = SgraphChildren(n, children) - 1; i >= 0; --i)
            stack.push_back(children[i].node);
        stack.push_back(n.next);
    }
    std::vector<uintptr_t> reached;
    // Index 0 means no node, so the scan starts at 1. Scanning by index also makes the output
    // independent of the order in which nodes were visited.
    for (uintptr_t id = 1; id < g->count; ++id)
        if (seen[id])
            reached.push_back(id);
    return reached;
}

// The graph's label: its file's name, quoted; plain ASCII, as the node labels.
void AppendGraphLabel(std::string &out, const char *file)
{
    out += "  label=\"";
    for (const char *p = file; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        // Quotes and backslashes get a backslash in front, so a\b is written as a\\b and a quote
        // cannot end the label early.
        if (c == '"' || c == '\\')
            out += '\\';
        // Works byte by byte: a letter that takes two bytes in UTF-8 becomes two question marks.
        out += c < 0x20 || c >= 0x7F ? '?' : static_cast<char>(c);
    }
    out += "\";\n  labelloc=t;\n";
}

}  // namespace
}  // namespace lyngraph

void SgraphWriteDot(_sgraph *g, FILE *out) { SgraphWriteNamedDot(g, out, nullptr); }

void SgraphWriteNamedDot(_sgraph *g, FILE *out, const char *file)
{
    using namespace lyngraph;
    if (!g || !out)
        return;
    std::string text = "digraph lyngraph {\n  ordering=out;\n  node [shape=box, fontname=\"monospace\"];\n";
    if (file)
        AppendGraphLabel(text, file);
    // With no valid root, Reached returns nothing too, and the output is still a complete, empty
    // digraph.
    if (SgraphValid(g, g->root)) {
        text += "  root [shape=plaintext];\n  root -> n";
        AppendUnsigned(text, g->root);
        text += ";\n";
    }
    for (uintptr_t id : Reached(g)) {
        AppendNode(text, g, id);
        // Flushes once 65536 bytes have gathered, so memory for the text is bounded by that plus
        // one node's output, however large the graph.
        if (text.size() >= 1 << 16) {
            Write(out, text);
            text.clear();
        }
    }
    text += "}\n";
    Write(out, text);
}
