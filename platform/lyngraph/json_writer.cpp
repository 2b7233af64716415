// The JSON form of a graph: every node in index order, `data` by the node's
// data class (see lyngraph.h and the design notes for the shape).
#include <cmath>

#include "graph_store.h"
#include "text_format.h"

namespace lyngraph {
namespace {

// The member begins with a comma, so the object must already hold one before this is called. The
// name goes out unescaped and has to be a plain literal: "line" with 12 gives ,"line":12.
void AppendField(std::string &out, const char *name, long long value)
{
    out += ",\"";
    out += name;
    out += "\":";
    AppendNumber(out, value);
}

void AppendReal(std::string &out, const REAL64 *real)
{
    if (!real) {
        out += "null";
        return;
    }
    out += "{\"value\":";
    // NaN takes the null branch as well; width and decimals still follow, so the object keeps its
    // three members.
    if (std::isfinite(real->value))
        AppendDouble(out, real->value);
    else
        out += "null";  // JSON has no infinities
    out += ",\"width\":";
    AppendUnsigned(out, real->width);
    out += ",\"decimals\":";
    AppendUnsigned(out, real->decimals);
    out += '}';
}

void AppendLoop(std::string &out, const SNODE &n)
{
    const SLOOP *loop = LoopOf(n.data);
    if (!loop) {
        out += "null";
        return;
    }
    // A while loop reports only cond and body; any other loop adds var, init and incr, and both
    // shapes end with body.
    if (IsWhileLoop(n)) {
        out += "{\"cond\":";
        AppendUnsigned(out, loop->cond);
    } else {
        out += "{\"var\":";
        AppendUnsigned(out, loop->var);
        out += ",\"init\":";
        AppendUnsigned(out, loop->init);
        out += ",\"cond\":";
        AppendUnsigned(out, loop->cond);
        out += ",\"incr\":";
        AppendUnsigned(out, loop->incr);
    }
    out += ",\"body\":";
    AppendUnsigned(out, loop->body);
    out += '}';
}

void AppendData(std::string &out, const SNODE &n)
{
    // The class is read from the node, where PushNode stored it, and not from the kind table: a
    // node rewritten to NK_HASH_OPERAND keeps its earlier class, and the table's SDATA_NONE would
    // lose its data.
    switch (n.dataClass) {
    case SDATA_NONE:
        out += "null";
        return;
    case SDATA_TEXT:
        AppendJsonString(out, TextOf(n.data));
        return;
    case SDATA_NODE:
        AppendUnsigned(out, n.data);
        return;
    case SDATA_REAL:
        AppendReal(out, RealOf(n.data));
        return;
    case SDATA_LOOP:
        AppendLoop(out, n);
        return;
    default:  // numbers and operator codes
        // The data word is unsigned, so the cast brings back the sign: a stored -5 prints as -5,
        // not as a huge positive number.
        AppendNumber(out, static_cast<intptr_t>(n.data));
        return;
    }
}

// "flagNames" for the kinds whose flag bits have names: the names of the
// bits set, and the remaining bits as one "0x..." entry.
void AppendFlagNameList(std::string &out, const SNODE &n)
{
    // Kinds without named flags get no flagNames member at all; the others get an array, empty
    // when no bit is set.
    if (SgraphKindInfo(n.kind).flags == SFLAGS_NONE)
        return;
    out += ",\"flagNames\":[";
    SgraphFlagNames named = SgraphFlagsOf(n.kind, n.flags);
    for (int i = 0; i < named.count; ++i) {
        if (i)
            out += ',';
        AppendJsonString(out, named.names[i]);
    }
    if (named.unnamed) {
        // With a 32-bit unsigned, "0x", up to eight digits and the NUL take at most 11 bytes.
        char rest[16];
        std::snprintf(rest, sizeof rest, "0x%X", named.unnamed);
        if (named.count)
            out += ',';
        AppendJsonString(out, rest);
    }
    out += ']';
}

void AppendNode(std::string &out, const SNODE &n, uintptr_t id)
{
    out += "{\"id\":";
    AppendUnsigned(out, id);
    AppendField(out, "kind", n.kind);
    out += ",\"kindName\":\"";
    AppendKindName(out, n.kind);
    out += "\",\"data\":";
    AppendData(out, n);
    AppendField(out, "next", n.next);
    AppendField(out, "left", n.left);
    AppendField(out, "right", n.right);
    AppendField(out, "flags", n.flags);
    AppendFlagNameList(out, n);
    AppendField(out, "line", n.line);
    AppendField(out, "streamLine", n.streamLine);
    AppendField(out, "priority", n.priority);
    AppendField(out, "paramCount", n.paramCount);
    out += ",\"memberInfo\":";
    // memberInfo is read by the kind's table entry; the node's dataClass describes data alone.
    if (SgraphKindInfo(n.kind).member == SDATA_TEXT)
        AppendJsonString(out, TextOf(n.memberInfo));
    else
        AppendUnsigned(out, n.memberInfo);
    out += '}';
}

}  // namespace
}  // namespace lyngraph

void SgraphWriteJson(_sgraph *g, FILE *out) { SgraphWriteNamedJson(g, out, nullptr); }

void SgraphWriteNamedJson(_sgraph *g, FILE *out, const char *file)
{
    using namespace lyngraph;
    if (!g || !out)
        return;
    std::string text = "{";
    if (file) {
        text += "\"file\":";
        AppendJsonString(text, file);
        text += ',';
    }
    text += "\"root\":";
    AppendUnsigned(text, g->root);
    text += ",\"nodes\":[";
    // Node 0 is unused but counted: a graph whose count is 4 prints ids 1 to 3.
    for (uintptr_t id = 1; id < g->count; ++id) {
        text += id == 1 ? "\n" : ",\n";
        AppendNode(text, g->nodes[id], id);
        // The test follows a whole node, so a piece may pass 65536 bytes by part of the last
        // node's text.
        if (text.size() >= 1 << 16) {  // write in pieces: a graph may be large
            Write(out, text);
            text.clear();
        }
    }
    text += "\n]}\n";
    Write(out, text);
}
