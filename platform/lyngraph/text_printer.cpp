// The indented tree form of a graph (the format is described in lyngraph.h).
// The walk keeps its own stack: chains and nesting of any length print
// without deep C++ recursion, and each node is printed once.
#include <cstring>
#include <vector>

#include "graph_store.h"
#include "text_format.h"

namespace lyngraph {
namespace {

// Prints a graph as one line per visit to a node, and describes single nodes in fixed-size fields.
// SgraphWriteText pops a visit, builds its line in a reused string, writes it, and pushes the
// node's links for later. A byte per node records what has been printed, which ends cycles and
// turns further visits into references. SgraphDescribeNode uses the same helpers for data, flags
// and other fields, so both outputs word them alike.
constexpr uint32_t kIndentCap = 32;

// A link still to be followed. The node number is unchecked at this point; SgraphWriteText tests
// it when the visit is popped.
struct Visit {
    uintptr_t node;
    uint32_t depth;
    const char *role;  // null on the root chain and for next siblings
};

void AppendHex(std::string &out, unsigned long long value)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%llX", value);
    out += buffer;
}

void AppendNodeRef(std::string &out, uint32_t n)
{
    if (n) {
        out += '#';
        AppendUnsigned(out, n);
    } else {
        out += '0';
    }
}

void AppendLoop(std::string &out, const SNODE &n)
{
    const SLOOP *loop = LoopOf(n.data);
    if (!loop) {
        out += "null";
        return;
    }
    struct Field {
        const char *name;
        uint32_t value;
        bool inWhile;
    };
    // The array order is the print order. A WHILE skips the fields marked false, giving for
    // example {cond #5 body #9}; for other loops an unset field still shows, as 0.
    const Field fields[] = {{"var", loop->var, false}, {"init", loop->init, false}, {"cond", loop->cond, true},
                            {"incr", loop->incr, false}, {"body", loop->body, true}};
    out += '{';
    const char *separator = "";
    for (const Field &f : fields) {
        if (IsWhileLoop(n) && !f.inWhile)
            continue;
        out += separator;
        out += f.name;
        out += ' ';
        AppendNodeRef(out, f.value);
        separator = " ";
    }
    out += '}';
}

// Whatever this appends starts with one space, and it may append nothing. SgraphDescribeNode
// relies on that when it cuts off the first character, so a new case has to keep to it.
void AppendData(std::string &out, const SNODE &n)
{
    switch (n.dataClass) {
    case SDATA_NONE:
        return;
    case SDATA_TEXT:
        out += ' ';
        AppendQuoted(out, TextOf(n.data));
        return;
    case SDATA_NODE:
        if (n.data) {
            out += " #";
            AppendUnsigned(out, n.data);
        }
        return;
    case SDATA_REAL:
        out += ' ';
        if (const REAL64 *real = RealOf(n.data)) {
            // A value of 1.5 with 2 decimals prints as 1.5/2.
            AppendDouble(out, real->value);
            out += '/';
            AppendUnsigned(out, real->decimals);
        } else {
            out += "null";
        }
        return;
    case SDATA_LOOP:
        out += ' ';
        AppendLoop(out, n);
        return;
    case SDATA_OPERATOR:
        out += ' ';
        // The signed cast brings back negative values, which are stored in the unsigned data word.
        AppendNumber(out, static_cast<intptr_t>(n.data));
        if (const char *symbol = OperatorSymbol(static_cast<intptr_t>(n.data))) {
            out += " (";
            out += symbol;
            out += ')';
        }
        return;
    default:  // SDATA_NUMBER, or a class word written by hand
        out += ' ';
        AppendNumber(out, static_cast<intptr_t>(n.data));
        if (const char *storage = n.kind == NK_DECLARATION ? SgraphStorageClassName(n.data) : nullptr) {
            out += " (";
            out += storage;
            out += ')';
        }
        return;
    }
}

// Unlike the data and the other fields, the flags come without a leading space; AppendFields adds
// it.
void AppendFlags(std::string &out, const SNODE &n)
{
    if (!n.flags)
        return;
    out += "flags=";
    AppendHex(out, n.flags);
    // The names go to a string of their own so that the parentheses appear only when there are
    // names to put in them.
    std::string names;
    if (AppendFlagNames(names, n.kind, n.flags))
        out += " (" + names + ")";
}

// priority, params, member, data2: each " NAME=VALUE".
void AppendOtherFields(std::string &out, const SNODE &n)
{
    if (n.priority) {
        out += " priority=";
        AppendUnsigned(out, n.priority);
    }
    if (n.paramCount) {
        out += " params=";
        AppendUnsigned(out, n.paramCount);
    }
    if (n.memberInfo) {
        out += " member=";
        // The member word is followed as a pointer only where the kind's table entry declares it
        // text; otherwise its bare value is shown.
        if (SgraphKindInfo(n.kind).member == SDATA_TEXT)
            AppendQuoted(out, TextOf(n.memberInfo));
        else
            AppendHex(out, n.memberInfo);
    }
    if (n.data2) {
        out += " data2=";
        AppendHex(out, n.data2);
    }
}

void AppendFields(std::string &out, const SNODE &n)
{
    if (n.flags) {
        out += ' ';
        AppendFlags(out, n);
    }
    AppendOtherFields(out, n);
    out += " line ";
    AppendNumber(out, n.line);
    if (n.streamLine != 0 && n.streamLine != n.line) {
        out += " stream ";
        AppendNumber(out, n.streamLine);
    }
}

void AppendPrefix(std::string &out, const Visit &v)
{
    // Depth 32 gives 64 spaces and no number; depth 40 gives the same 64 spaces followed by "(40)
    // ", so deep nesting stays readable without ever longer lines.
    out.append(2 * (v.depth < kIndentCap ? v.depth : kIndentCap), ' ');
    if (v.depth > kIndentCap) {
        out += '(';
        AppendUnsigned(out, v.depth);
        out += ") ";
    }
    if (v.role) {
        out += v.role;
        out += ": ";
    }
}

// Children in reverse print order, so that they pop in print order; the
// next sibling goes below them all.
void PushFollowers(std::vector<Visit> &stack, const SNODE &n, const Visit &v)
{
    // The stack is last in, first out. A node with left, right and next pushes next, right, left,
    // so the whole left subtree prints first, then the right one, then the sibling at the node's
    // own depth.
    if (n.next)
        stack.push_back({n.next, v.depth, nullptr});
    SgraphChild children[kMaxSgraphChildren];
    for (int i = SgraphChildren(n, children) - 1; i >= 0; --i)
        stack.push_back({children[i].node, v.depth + 1, children[i].role});
}

}  // namespace
}  // namespace lyngraph

void SgraphWriteText(_sgraph *g, FILE *out)
{
    using namespace lyngraph;
    if (!g || !out)
        return;
    std::string line = "graph: nodes ";
    // Slot 0 is the placeholder that Sgraph puts in, not a node, so it is not counted. The test
    // for 0 keeps the unsigned subtraction from wrapping.
    AppendUnsigned(line, g->count ? g->count - 1 : 0);
    line += ", root ";
    AppendNodeRef(line, static_cast<uint32_t>(g->root));
    line += '\n';
    Write(out, line);

    std::vector<uint8_t> printed(g->count, 0);
    uintptr_t reached = 0;
    std::vector<Visit> stack;
    if (g->root)
        stack.push_back({g->root, 0, nullptr});
    while (!stack.empty()) {
        // A copy, not a reference: pop_back ends the element, and PushFollowers may move the
        // stack's storage while it still reads v.
        Visit v = stack.back();
        stack.pop_back();
        line.clear();
        AppendPrefix(line, v);
        // This test has to come before printed and nodes are indexed; a bad link becomes a line of
        // output and the walk goes on.
        if (!SgraphValid(g, v.node)) {
            line += '#';
            AppendUnsigned(line, v.node);
            line += " (no such node)\n";
        } else if (printed[v.node]) {
            line += "-> #";
            AppendUnsigned(line, v.node);
            line += '\n';
        } else {
            printed[v.node] = 1;
            ++reached;
            const SNODE &n = g->nodes[v.node];
            line += '#';
            AppendUnsigned(line, v.node);
            line += ' ';
            AppendKindName(line, n.kind);
            AppendData(line, n);
            AppendFields(line, n);
            line += '\n';
            PushFollowers(stack, n, v);
        }
        Write(out, line);
    }
    uintptr_t total = g->count ? g->count - 1 : 0;
    // Nodes the walk never met are only counted, not listed: with 10 nodes and 7 printed, the line
    // says 3.
    if (reached < total) {
        line.clear();
        line += "(not reached from the root: ";
        AppendUnsigned(line, total - reached);
        line += ")\n";
        Write(out, line);
    }
}

// Fills out with the links that are not 0, in the order they are printed, and returns how many;
// entries after that are left unset. A loop can yield seven, its five fields plus left and right,
// so the array must have room for that many.
int SgraphChildren(const SNODE &n, SgraphChild (&out)[kMaxSgraphChildren])
{
    int count = 0;
    auto add = [&](uintptr_t node, const char *role) {
        if (node)
            out[count++] = {node, role};
    };
    if (n.dataClass == SDATA_NODE)
        add(n.data, "data");
    if (n.dataClass == SDATA_LOOP) {
        if (const SLOOP *loop = lyngraph::LoopOf(n.data)) {
            add(loop->var, "var");
            add(loop->init, "init");
            add(loop->cond, "cond");
            add(loop->incr, "incr");
            add(loop->body, "body");
        }
    }
    add(n.left, "left");
    add(n.right, "right");
    return count;
}

namespace {

// Copies text into a fixed field, cut with "..." when it does not fit.
template <size_t N>
void Fill(char (&field)[N], const std::string &text)
{
    // The field must also hold the NUL. With N = 32, 31 characters fit whole; a longer text keeps
    // its first 28, then "..." and the NUL.
    if (text.size() < N) {
        std::memcpy(field, text.c_str(), text.size() + 1);
        return;
    }
    std::memcpy(field, text.data(), N - 4);
    std::memcpy(field + N - 4, "...", 4);
}

}  // namespace

// Returns false and leaves out untouched when the graph, out or the node number is no good.
bool SgraphDescribeNode(const _sgraph *g, uintptr_t id, SgraphNodeText *out)
{
    using namespace lyngraph;
    if (!g || !out || !SgraphValid(g, id))
        return false;
    const SNODE &n = g->nodes[id];
    std::string text;
    AppendData(text, n);
    // Drops the leading space. The empty case is kept apart because substr(1) throws on an empty
    // string.
    Fill(out->data, text.empty() ? text : text.substr(1));
    text.clear();
    AppendFlags(text, n);
    Fill(out->flags, text);
    text.clear();
    AppendOtherFields(text, n);
    Fill(out->fields, text.empty() ? text : text.substr(1));
    // Null for a kind without a name; the "kind_N" form is made only by AppendKindName.
    out->kind = SgraphKindInfo(n.kind).name;
    out->line = n.line;
    return true;
}

void SgraphPrint(_sgraph *g)
{
    SgraphWriteText(g, stdout);
    std::fflush(stdout);
}
