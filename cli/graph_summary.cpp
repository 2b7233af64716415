// The summary of a graph: top-level items, classes and their members, node
// counts, exports and required libraries.
#include "graph_summary.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "lyncbe.h"
#include "lyngen.h"

namespace cli {
namespace {

// The component model's members by the class-body node of their
// declaration (the placeholder of a PROPERTY or EVENT, the first name of
// a typed METHOD).
using MemberIndex = std::unordered_map<uint32_t, const PublishedMember *>;

MemberIndex IndexMembers(const std::vector<PublishedClass> &classes)
{
    MemberIndex index;
    for (const PublishedClass &c : classes)
        for (const PublishedMember &m : c.members)
            if (m.node)
                index.emplace(m.node, &m);
    return index;
}

// How each kind of member reads: "Value AS Numeric READONLY",
// "Changed HANDLER onChanged", "reset(Numeric) AS Logic MESSAGE 17".
struct MemberForm {
    PublishedMember::Kind kind;
    const char *name;
    const char *optionsWord;  // before the options text; none for a property's
    bool parameters;
};
constexpr MemberForm kMemberForms[] = {
    {PublishedMember::Kind::Property, "property", "", false},
    {PublishedMember::Kind::Event, "event", "HANDLER ", false},
    {PublishedMember::Kind::Method, "typed method", "MESSAGE ", true},
};

const MemberForm &FormOf(const PublishedMember &m)
{
    for (const MemberForm &form : kMemberForms)
        if (form.kind == m.kind)
            return form;
    return kMemberForms[0];
}

std::string Quoted(const std::string &text) { return "\"" + text + "\""; }

// The member's declaration, then its category and description when it has
// them.
std::string MemberText(const PublishedMember &m)
{
    const MemberForm &form = FormOf(m);
    std::string text = m.name;
    if (form.parameters) {
        text += "(";
        for (size_t i = 0; i < m.parameterTypes.size(); ++i)
            text += (i ? ", " : "") + m.parameterTypes[i];
        text += ")";
    }
    if (!m.type.empty())
        text += " AS " + m.type;
    if (!m.options.empty())
        text += std::string(" ") + form.optionsWord + m.options;
    if (!m.category.empty())
        text += "  category " + Quoted(m.category);
    if (!m.description.empty())
        text += "  description " + Quoted(m.description);
    return text;
}

// The finished class of the component model that a class node of the
// graph stands for: the first one of its name not taken by an earlier
// node. Null for a class the model did not finish (no FROM, or SHARING).
const PublishedClass *TakeClass(const std::vector<PublishedClass> &classes, std::vector<bool> &taken,
                                const char *name)
{
    for (size_t i = 0; name && i < classes.size(); ++i)
        if (!taken[i] && !classes[i].name.empty() && classes[i].name == name) {
            taken[i] = true;
            return &classes[i];
        }
    return nullptr;
}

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

// The names of a CONST list, which hangs on the left links.
std::string ConstNames(_sgraph *g, const SNODE &list)
{
    std::string names;
    uintptr_t n = list.left;
    for (uintptr_t steps = 0; SgraphValid(g, n) && steps < g->count; n = g->nodes[n].left, ++steps) {
        const SNODE &node = g->nodes[n];
        if (node.kind != NK_IDENTIFIER || !node.data)
            break;
        if (!names.empty())
            names += ", ";
        names += reinterpret_cast<const char *>(node.data);
    }
    return names;
}

// A method's mangled name ("@K@m", "@K@C@m") as it is written, K:m.
std::string MethodName(const char *mangled)
{
    std::vector<char> klass(std::strlen(mangled) + 1), method(klass.size());
    char *name = const_cast<char *>(mangled);  // read only
    if (!demangleClass(name, klass.data(), klass.size()) || !demangleMethod(name, method.data(), method.size()))
        return mangled;
    return std::string(klass.data()) + ":" + method.data();
}

// What a top-level item names: a routine, a method as K:m, the names of a
// CONST list, the storage class of a declaration, a number.
std::string ItemData(_sgraph *g, const SNODE &node)
{
    if (node.kind == NK_CONST)
        return ConstNames(g, node);
    if (node.dataClass == SDATA_TEXT && node.data) {
        const char *text = reinterpret_cast<const char *>(node.data);
        return text[0] == '@' ? MethodName(text) : text;
    }
    if (const char *storage = node.kind == NK_DECLARATION ? SgraphStorageClassName(node.data) : nullptr)
        return storage;
    if (node.dataClass == SDATA_NUMBER)
        return std::to_string(static_cast<intptr_t>(node.data));
    return "";
}

std::string FlagNames(const SNODE &node) { return SgraphFlagText(node.kind, node.flags); }

// What a member declares: its names (a IS b IN c for the IS forms), or the
// VAR name of an accessor.
std::string MemberNames(_sgraph *g, const SNODE &member)
{
    switch (member.kind) {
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

void PrintMemberLine(FILE *out, int line, const char *kind, const std::string &names, const std::string &flags)
{
    char head[64];
    std::snprintf(head, sizeof head, "      line %-5d %-18s ", line, kind ? kind : "?");
    std::string text = head + names;
    if (!flags.empty())
        text += std::string(text.size() < 56 ? 56 - text.size() : 1, ' ') + flags;
    std::fprintf(out, "%s\n", text.c_str());
}

// A section that no label opened (members before the first label) has no
// line of its own: it begins at its first member, or with the class.
int SectionLine(_sgraph *g, const SNODE &section, const SNODE &c)
{
    if (section.line != 0)
        return section.line;
    if (SgraphValid(g, section.next)) {
        const SNODE &first = g->nodes[section.next];
        if (first.kind < NK_SECTION_EXPORTED || first.kind > NK_SECTION_HIDDEN)
            return first.line;
    }
    return c.line;
}

// Under a class line: its base and shared classes, its category and
// description, its sections and their members with their flags by name;
// a published member as the component model registered it, a typed
// method's declaration followed by what the model registered of it.
void PrintClassBody(FILE *out, _sgraph *g, const SNODE &c, const PublishedClass *published,
                    const MemberIndex &members)
{
    bool textsShown = false;
    auto showTexts = [&] {
        if (textsShown || !published)
            return;
        textsShown = true;
        if (!published->category.empty())
            std::fprintf(out, "    category %s\n", Quoted(published->category).c_str());
        if (!published->description.empty())
            std::fprintf(out, "    description %s\n", Quoted(published->description).c_str());
    };
    uintptr_t n = c.left;
    for (uintptr_t steps = 0; SgraphValid(g, n) && steps < g->count; n = g->nodes[n].next, ++steps) {
        const SNODE &node = g->nodes[n];
        const char *kind = SgraphKindInfo(node.kind).name;
        if (node.kind == NK_BASE_CLASS || node.kind == NK_SHARE_CLASS) {
            std::fprintf(out, "    %s %s\n", node.kind == NK_BASE_CLASS ? "from" : "sharing",
                        NameList(g, node.left, ", ").c_str());
            continue;
        }
        showTexts();
        if (node.kind >= NK_SECTION_EXPORTED && node.kind <= NK_SECTION_HIDDEN) {
            std::fprintf(out, "    line %-5d %s%s\n", SectionLine(g, node, c), kind, node.line ? "" : " (no label)");
        } else if (node.kind == NK_MARKER) {
            // The class's own DESCRIPTION and CATEGORY are shown above.
            auto m = members.find(static_cast<uint32_t>(n));
            if (m != members.end())
                PrintMemberLine(out, node.line, FormOf(*m->second).name, MemberText(*m->second), "");
        } else {
            PrintMemberLine(out, node.line, kind, MemberNames(g, node), FlagNames(node));
            auto m = node.kind == NK_METHOD_DECL ? members.find(static_cast<uint32_t>(node.left)) : members.end();
            if (m != members.end() && m->second->kind == PublishedMember::Kind::Method)
                std::fprintf(out, "        %s %s\n", FormOf(*m->second).name, MemberText(*m->second).c_str());
        }
    }
    showTexts();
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
    const MemberIndex members = IndexMembers(outputs.classes);
    std::vector<bool> taken(outputs.classes.size());
    for (uintptr_t n = g ? g->root : 0, steps = 0; n && steps < g->count; n = g->nodes[n].next, ++steps) {
        const SNODE &node = g->nodes[n];
        const SKindInfo &info = SgraphKindInfo(node.kind);
        std::string flags = info.flags != SFLAGS_NONE && node.flags ? "  " + FlagNames(node) : "";
        std::fprintf(out, "  line %-5d %-18s %s%s\n", node.line, info.name ? info.name : "?",
                    ItemData(g, node).c_str(), flags.c_str());
        if (node.kind == NK_CLASS || node.kind == NK_STATIC_CLASS) {
            const char *name = node.dataClass == SDATA_TEXT ? reinterpret_cast<const char *>(node.data) : nullptr;
            PrintClassBody(out, g, node, TakeClass(outputs.classes, taken, name), members);
        }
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
