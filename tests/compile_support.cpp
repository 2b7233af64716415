/*
 * Compiles source text inside the test process and turns the result into text that fixtures can
 * compare. A compile sets the options, runs the front end on a copy of the text and gathers graph,
 * messages and output in one result object, which owns the graph and deletes it. The renderers
 * then only read that graph: they walk it from a start node and show valid nodes by kind, data and
 * line. The options live outside the result, so each compile defines them all again before it
 * runs.
 */
#include "compile_support.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <climits>
#include <cstdlib>
#include <regex>

#include "component/component_trace.h"
#include "driver/frontend_run.h"

#include "lexer/scanner.h"
#include "lexer/tokens.h"

namespace testing_support {
namespace {

// Static storage, so the names handed to OptionNew outlive the call; the longest, option63, takes
// 9 of the 12 bytes.
char optionNames[64][12];

// A null pointer gives the bare word null and an empty text gives two quotes, so the two stay
// apart. Control characters become hex, a tab for example \x09, which keeps a node on one line;
// bytes from 0x7F up pass unchanged.
std::string Quoted(const char *text)
{
    if (!text)
        return "null";
    std::string out = "\"";
    for (const char *p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// An operator code by its token's name (the command's dump shows the
// number). The codes that no text produces have no token name.
std::string OperatorName(intptr_t code)
{
    static const struct {
        int code;
        const char *name;
    } kOperatorsOnly[] = {{OP_ASSIGN, "OP_ASSIGN"},
                          {OP_UNARY_PLUS, "OP_UNARY_PLUS"},
                          {OP_UNARY_MINUS, "OP_UNARY_MINUS"},
                          {OP_UNARY_HASH, "OP_UNARY_HASH"}};
    for (const auto &op : kOperatorsOnly)
        if (code == op.code)
            return op.name;
    // The range check comes before the cast: a wider value would be cut down to an int and could
    // take the name of an unrelated token.
    const char *name = code >= INT_MIN && code <= INT_MAX ? TokenName(static_cast<int>(code)) : nullptr;
    return name ? name : std::to_string(code);
}

// data is one word whose meaning depends on dataClass: a pointer to text or to a REAL64, or the
// number itself. Reading it under the wrong class would follow a number as a pointer.
std::string DataText(const SNODE &n)
{
    char buffer[64];
    switch (n.dataClass) {
    case SDATA_TEXT:
        return std::string(" ") + Quoted(reinterpret_cast<const char *>(n.data));
    case SDATA_OPERATOR:
        return " " + OperatorName(static_cast<intptr_t>(n.data));
    case SDATA_NUMBER:
        std::snprintf(buffer, sizeof buffer, " %" PRIdPTR, static_cast<intptr_t>(n.data));
        return buffer;
    case SDATA_REAL:
        if (const auto *r = reinterpret_cast<const REAL64 *>(n.data)) {
            // 17 significant digits tell any two doubles apart: 0.1 with one decimal prints as
            // 0.10000000000000001/1.
            std::snprintf(buffer, sizeof buffer, " %.17g/%u", r->value, r->decimals);
            return buffer;
        }
        return " null";
    default:
        return "";
    }
}

// The index is not checked here; RenderTree calls this only after SgraphValid has accepted it.
// Fields that are zero are left out of the line.
std::string NodeLine(_sgraph *g, uintptr_t index)
{
    const SNODE &n = g->nodes[index];
    const char *name = SgraphKindInfo(n.kind).name;
    std::string line = name ? name : "kind" + std::to_string(n.kind);
    line += DataText(n);
    char buffer[64];
    if (n.flags) {
        std::snprintf(buffer, sizeof buffer, " flags=0x%X", n.flags);
        line += buffer;
    }
    if (n.priority)
        line += " priority=" + std::to_string(n.priority);
    if (n.paramCount)
        line += " params=" + std::to_string(n.paramCount);
    if (n.memberInfo) {
        if (SgraphKindInfo(n.kind).member == SDATA_TEXT)
            line += " member=" + Quoted(reinterpret_cast<const char *>(n.memberInfo));
        else {
            std::snprintf(buffer, sizeof buffer, " member=0x%" PRIXPTR, n.memberInfo);
            line += buffer;
        }
    }
    line += " @" + std::to_string(n.line);
    return line;
}

}  // namespace

void DefineOptions(const CompileOptions &o)
{
    InitOptions();
    for (int n = 0; n < 64; ++n) {
        std::snprintf(optionNames[n], sizeof optionNames[n], "option%d", n);
        OptionNew(n, optionNames[n], 0, 0);
    }
    OptionSet(8, o.implicitMain);
    OptionSet(23, o.longNames);
    // A value of 0 is still passed on; only a negative one leaves option 15 as OptionNew defined
    // it.
    if (o.option15 >= 0)
        OptionSetInt(15, o.option15);
    OptionSet(18, o.option18);
    OptionSet(44, o.documentation);
    OptionSet(42, o.dumpBuffer);
    OptionSet(43, o.dumpBuffer);
}

std::string MessageCodes(const std::vector<lynerr::Diagnostic> &messages, bool withText)
{
    std::string out;
    for (const lynerr::Diagnostic &m : messages) {
        char buffer[32];
        // Only the low 16 bits of the code are shown, and any severity other than Error prints as
        // W.
        std::snprintf(buffer, sizeof buffer, "%c%04u %d", m.severity == lynerr::Severity::Error ? 'E' : 'W',
                      m.code & 0xFFFFu, m.line);
        out += buffer;
        if (withText)
            out += " " + m.text;
        out += "\n";
    }
    return out;
}

std::string GraphTextAndMessages(_sgraph *g, const std::vector<lynerr::Diagnostic> &messages)
{
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    SgraphWriteText(g, out);
    // The buffer and its size are settled only once the stream is flushed or closed, so the close
    // must come before they are read. The buffer is then ours to free.
    std::fclose(out);
    std::string r(text, size);
    std::free(text);
    for (const lynerr::Diagnostic &m : messages) {
        r += lynerr::Format(m) + "\n";
        for (const lynerr::Diagnostic &n : m.notes)
            r += lynerr::FormatNote(n) + "\n";
    }
    return r;
}

Compiled::Compiled(Compiled &&o) noexcept
    : graph(o.graph), messages(std::move(o.messages)), stdoutText(std::move(o.stdoutText)), trace(std::move(o.trace))
{
    // Without this both objects would delete the same graph.
    o.graph = nullptr;
}

Compiled::~Compiled()
{
    if (graph)
        SgraphDelete(graph);
}

std::string Compiled::Tree() const { return graph ? RenderTree(graph, graph->root) : ""; }

std::string Compiled::Codes(bool withText) const { return MessageCodes(messages, withText); }

std::string Compiled::Errors() const
{
    std::string codes = Codes(), errors;
    for (size_t at = 0; at < codes.size();) {
        // Each line of Codes() ends in a line end, so find succeeds. A line without one would make
        // end 0 and the loop would start over for ever.
        size_t end = codes.find('\n', at) + 1;
        if (codes[at] == 'E')
            errors += codes.substr(at, end - at);
        at = end;
    }
    return errors;
}

std::string Compiled::Newest(unsigned kind) const
{
    // Index 0 stands for no node, so a kind that does not occur, or a null graph, renders as an
    // empty string. The highest index of the kind counts as the newest.
    uint32_t last = 0;
    for (uint32_t n = 1; graph && n < graph->count; ++n)
        if (graph->nodes[n].kind == kind)
            last = n;
    std::string tree = RenderTree(graph, last);
    size_t end = tree.find('\n');
    // Children are indented and chained siblings are not, so the text is cut before the first
    // later line that does not begin with a space: from "a", "  b", "c" the first two lines
    // remain.
    while (end != std::string::npos && end + 1 < tree.size() && tree[end + 1] == ' ')
        end = tree.find('\n', end + 1);
    return end == std::string::npos ? tree : tree.substr(0, end + 1);
}

std::string WholeTree(const Compiled &c) { return c.Tree(); }

std::string MainBody(const Compiled &c)
{
    if (!c.graph || !c.graph->root)
        return "";
    // This is the left child of the first top-level node, whatever that node is; it is the body of
    // MAIN only when the implicit MAIN comes first.
    return RenderTree(c.graph, c.graph->nodes[c.graph->root].left);
}

void ExpectFixtures(std::span<const Fixture> fixtures, std::string (*render)(const Compiled &),
                    const CompileOptions &options)
{
    for (const Fixture &f : fixtures) {
        Compiled compiled = Compile(f.source, options);
        // EXPECT rather than ASSERT lets the remaining fixtures run after a mismatch.
        EXPECT_EQ(render(compiled), f.tree) << f.name;
        EXPECT_EQ(compiled.Codes(), f.codes) << f.name;
    }
}

std::string WithLineEnd(const std::string &source)
{
    // An empty source becomes a single line end.
    return !source.empty() && source.back() == '\n' ? source : source + "\n";
}

Compiled Compile(const std::string &text, const CompileOptions &options, const char *file)
{
    DefineOptions(options);
    lynerr::SetOutput(nullptr);
    // The buffer takes a writable pointer, so the front end gets a copy and the caller's text
    // stays as it was.
    std::string source = text;
    _codebuf buf{source.data(), static_cast<uint32_t>(source.size())};
    Compiled c;
    struct Caught final : OutputSink {
        Compiled &c;
        explicit Caught(Compiled &c) : c(c) {}
        void Write(const OutputLine &line) override
        {
            (line.kind == OutputKind::ParseTrace ? c.trace : c.stdoutText).append(line.text);
        }
    } caught(c);
    c.graph = FrontEndRun(const_cast<char *>(file), &buf, caught);
    c.messages = lynerr::RunMessages();
    return c;
}

std::vector<std::string> ComponentCalls(const std::string &text, const CompileOptions &options)
{
    std::vector<std::string> calls;
    ComponentTraceTo(&calls);
    Compiled c = Compile(text, options);
    // The listing is switched off before calls goes out of scope, and before c is destroyed at the
    // end of the function.
    ComponentTraceTo(nullptr);
    static const std::regex nodeIndex("#[0-9]+");
    for (std::string &call : calls)
        call = std::regex_replace(call, nodeIndex, "#N");
    return calls;
}

// Walks depth first with its own stack instead of recursion, so a long chain of siblings cannot
// exhaust the call stack.
std::string RenderTree(_sgraph *g, uintptr_t start)
{
    struct Visit {
        uintptr_t node;
        int depth;
        const char *role;
    };
    std::string out;
    if (!g || !start)
        return out;
    std::vector<uint8_t> printed(g->count, 0);
    std::vector<Visit> stack{{start, 0, nullptr}};
    while (!stack.empty()) {
        Visit v = stack.back();
        stack.pop_back();
        out.append(2 * v.depth, ' ');
        if (v.role)
            out += std::string(v.role) + ": ";
        // The check must come before both nodes and printed are indexed; a bad index prints as a
        // question mark and its number.
        if (!SgraphValid(g, v.node)) {
            out += std::string("?") + std::to_string(v.node) + "\n";
            continue;
        }
        const SNODE &n = g->nodes[v.node];
        // Shared nodes are expanded once, which also ends the walk when the graph holds a cycle.
        if (printed[v.node]) {
            const char *name = SgraphKindInfo(n.kind).name;
            out += std::string("-> ") + (name ? name : "?") + " @" + std::to_string(n.line) + "\n";
            continue;
        }
        printed[v.node] = 1;
        out += NodeLine(g, v.node) + "\n";
        // The last entry pushed is taken first, so the sibling goes in before the children and the
        // children go in backwards. A node A with children B and C and next D pushes D, C, B and
        // prints A, B, C, D.
        if (n.next)
            stack.push_back({n.next, v.depth, nullptr});
        SgraphChild children[kMaxSgraphChildren];
        for (int i = SgraphChildren(n, children) - 1; i >= 0; --i)
            stack.push_back({children[i].node, v.depth + 1, children[i].role});
    }
    return out;
}

}  // namespace testing_support
