// The summary of a graph: top-level items, classes and their members, node
// counts, exports and required libraries.
#include "graph_summary.h"

#include <cstdint>
#include <map>
#include <string>

#include "lyngen.h"

namespace cli {
namespace {

// The texts of the identifiers on a next chain, joined by separator.
std::string NameList(_sgraph *g, uintptr_t n, const char *separator)
{
    std::string names;
    for (uintptr_t steps = 0; SgraphValid(g, n) && steps < g->count; n = g->nodes[n].next, ++steps) {
        const SNODE &node = g->nodes[n];
        if (!names.empty())
            names += separator;
        names += node.kind == NK_IDENTIFIER && node.data ? reinterpret_cast<const char *>(node.data) : "?";
    }
    return names;
}

std::string FlagNames(const SNODE &node) { return SgraphFlagText(node.kind, node.flags); }

// What a member declares: its names (a IS b IN c for the IS forms), the
// VAR name of an accessor, or the placeholder of a published member.
std::string MemberNames(_sgraph *g, const SNODE &member)
{
    switch (member.kind) {
    case NK_MARKER:
        return "(published member)";
    case NK_VAR_IS: case NK_VAR_IS_IN: case NK_CLASS_VAR_IS: case NK_CLASS_VAR_IS_IN:
    case NK_METHOD_IS: case NK_METHOD_IS_IN: case NK_CLASS_METHOD_IS: case NK_CLASS_METHOD_IS_IN: {
        std::string names = NameList(g, member.left, " IN ");
        size_t first = names.find(" IN ");
        return first == std::string::npos ? names : names.replace(first, 4, " IS ");
    }
    default: {
        std::string names = NameList(g, member.left, ", ");
        if (member.memberInfo && SgraphKindInfo(member.kind).member == SDATA_TEXT)
            names += std::string(" VAR ") + reinterpret_cast<const char *>(member.memberInfo);
        return names;
    }
    }
}

// Under a class line: its base and shared classes, its sections and their
// members with their flags by name.
void PrintClassBody(FILE *out, _sgraph *g, const SNODE &c)
{
    uintptr_t n = c.left;
    for (uintptr_t steps = 0; SgraphValid(g, n) && steps < g->count; n = g->nodes[n].next, ++steps) {
        const SNODE &node = g->nodes[n];
        const char *kind = SgraphKindInfo(node.kind).name;
        if (node.kind == NK_BASE_CLASS || node.kind == NK_SHARE_CLASS)
            std::fprintf(out, "    %s %s\n", node.kind == NK_BASE_CLASS ? "from" : "sharing",
                        NameList(g, node.left, ", ").c_str());
        else if (node.kind >= NK_SECTION_EXPORTED && node.kind <= NK_SECTION_HIDDEN)
            std::fprintf(out, "    line %-5d %s\n", node.line, kind);
        else {
            char line[64];
            std::snprintf(line, sizeof line, "      line %-5d %-18s ", node.line, kind ? kind : "?");
            std::string text = line + MemberNames(g, node);
            if (std::string flags = FlagNames(node); !flags.empty())
                text += std::string(text.size() < 56 ? 56 - text.size() : 1, ' ') + flags;
            std::fprintf(out, "%s\n", text.c_str());
        }
    }
}

}  // namespace

void PrintSummary(FILE *out, const std::string &file, _sgraph *g, int errors, int warnings,
                  const UnitOutputs &outputs)
{
    std::map<std::string, int> kinds;
    int routines = 0;
    for (uintptr_t n = 1; g && n < g->count; ++n) {
        const char *name = SgraphKindInfo(g->nodes[n].kind).name;
        ++kinds[name ? name : "?"];
    }
    for (uintptr_t n = g ? g->root : 0, steps = 0; n && steps < g->count; n = g->nodes[n].next, ++steps)
        ++routines;
    std::fprintf(out, "%s: %d top-level items, %lu nodes, %d errors, %d warnings\n", file.c_str(), routines,
                g ? static_cast<unsigned long>(g->count - 1) : 0ul, errors, warnings);
    for (uintptr_t n = g ? g->root : 0, steps = 0; n && steps < g->count; n = g->nodes[n].next, ++steps) {
        const SNODE &node = g->nodes[n];
        const SKindInfo &info = SgraphKindInfo(node.kind);
        std::string data;
        if (node.dataClass == SDATA_TEXT && node.data)
            data = reinterpret_cast<const char *>(node.data);
        else if (const char *storage = node.kind == NK_DECLARATION ? SgraphStorageClassName(node.data) : nullptr)
            data = storage;
        else if (node.dataClass == SDATA_NUMBER)
            data = std::to_string(static_cast<intptr_t>(node.data));
        std::string flags = info.flags != SFLAGS_NONE && node.flags ? "  " + FlagNames(node) : "";
        std::fprintf(out, "  line %-5d %-18s %s%s\n", node.line, info.name ? info.name : "?", data.c_str(), flags.c_str());
        if (node.kind == NK_CLASS || node.kind == NK_STATIC_CLASS)
            PrintClassBody(out, g, node);
    }
    std::string line = "  nodes by kind:";
    for (const auto &[name, count] : kinds)
        line += " " + name + "=" + std::to_string(count);
    std::fprintf(out, "%s\n", line.c_str());
    for (const lyngen::Export &e : outputs.exports)
        std::fprintf(out, "  export %s alias '%s' ordinal %u\n", e.name.c_str(), e.alias.c_str(), e.ordinal);
    for (const std::string &lib : outputs.libraries)
        std::fprintf(out, "  requires library %s\n", lib.c_str());
}


}  // namespace cli
