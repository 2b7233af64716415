// Accessor methods. Every published property is reached through an ACCESS
// method get<name> and, unless it is read-only, an ASSIGN method
// set<name>; the declarations of both come with the class's generated
// lines. The programmer may write either method. After the parse, the ones
// still missing are added to the graph: the getter returns the instance
// variable of the same name, the setter assigns its parameter to it.
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "component/component_model.h"
#include "component/component_state.h"
#include "component/component_trace.h"
#include "driver/output_sink.h"
#include "lexer/tokens.h"
#include "lyncbe.h"
#include "lyngraph.h"

namespace {

constexpr uint32_t kGetterFlags = 0x4433;  // FLAG_ACCESS among them
constexpr uint32_t kSetterFlags = 0x833;   // FLAG_ASSIGN among them
constexpr size_t kAccessorPrefix = 3;      // "get", "set"

char *PoolCopy(const char *text) { return MPAlloc(text, std::strlen(text) + 1); }

// self:<property>
uint32_t SelfSend(_sgraph *g, const char *property, int line)
{
    char *member = PoolCopy(property);
    char *self = PoolCopy("self");
    uint32_t a = SnodeIdentifier(g, self, line);
    uint32_t v = SnodeSendVar(g, line);
    SnodeSetLeft(g, v, a);
    uint32_t b = SnodeIdentifier(g, member, line);
    SnodeSetRight(g, v, b);
    uint32_t s = Snode(g, NK_SEND, line);
    if (s)
        SgraphNode(g, s).data = v;
    SnodeSetLeft(g, s, v);
    return s;
}

uint32_t MethodNode(_sgraph *g, const char *className, const char *method, int line, uint32_t left, uint32_t flags)
{
    uint32_t m = SnodeMethod(g, mangleMethod(const_cast<char *>(className), const_cast<char *>(method)), line);
    SnodeSetLeft(g, m, left);
    if (m)
        SgraphNode(g, m).flags = flags;
    return m;
}

// METHOD K:get<name>: RETURN self:<name>
uint32_t Getter(_sgraph *g, const char *className, const char *method, const char *property, int line)
{
    uint32_t s = SelfSend(g, property, line);
    uint32_t e = SnodeExpression(g, s, line);
    uint32_t r = Snode(g, NK_RETURN, line);
    SnodeSetLeft(g, r, e);
    return MethodNode(g, className, method, line, r, kGetterFlags);
}

// METHOD K:set<name>(x): self:<name> := x, then a RETURN of a kind-4
// constant; the parameter list leads the method, the statements follow on
// its next chain.
uint32_t Setter(_sgraph *g, const char *className, const char *method, const char *property, int line)
{
    uint32_t s = SelfSend(g, property, line);
    uint32_t o = SnodeOperator(g, OP_ASSIGN, line);
    SnodeSetLeft(g, o, s);
    uint32_t x1 = SnodeIdentifier(g, PoolCopy("x"), line);
    SnodeSetRight(g, o, x1);
    uint32_t e = SnodeExpression(g, o, line);
    uint32_t k = Snode(g, NK_NIL, line);
    uint32_t r = Snode(g, NK_RETURN, line);
    SnodeSetLeft(g, r, k);
    SnodeSetNext(g, e, r);
    uint32_t p = Snode(g, NK_PARAMETERS, line);
    SnodeSetNext(g, p, e);
    uint32_t x2 = SnodeIdentifier(g, PoolCopy("x"), line);
    SnodeSetLeft(g, p, x2);
    return MethodNode(g, className, method, line, p, kSetterFlags);
}

// The accessor goes to the end of the top-level chain, on the line before
// the PUBLISHED label.
void Generate(_sgraph *g, const ComponentClass &c, bool setter, const DynString &property)
{
    DynString method = DynString::Concat(DynString(setter ? "set" : "get"), property.CStr());
    std::string note = "Warning: Auto-Generating method: ";
    note += c.name.CStr();
    note += ':';
    note += method.CStr();
    note += '\n';
    EmitOutputIn(OutputKind::AccessorNote, ClassFileOf(c), c.publishedLine, note);
    const int line = c.publishedLine - 1;
    const char *name = c.name.CStr();
    uint32_t m = setter ? Setter(g, name, method.CStr(), property.CStr(), line)
                        : Getter(g, name, method.CStr(), property.CStr(), line);
    if (g->root)
        SnodeAppendNext(g, g->root, m);
    else
        g->root = m;
}

// What a mangled method name "@Class@method" says about accessors: the
// class part, and for a method get<name> or set<name> the property name.
struct Implementation {
    std::string className;
    std::string property;
    bool getter = false;
    bool accessor = false;  // a getter or a setter
};

Implementation Parse(const char *mangled)
{
    Implementation i;
    const char *last = std::strrchr(mangled, '@');
    if (!last || !mangled[0])
        return i;
    const char *classPart = mangled + 1;
    const char *cut = std::strchr(classPart, '@');
    i.className.assign(classPart, cut ? static_cast<size_t>(cut - classPart) : std::strlen(classPart));
    const char *method = last + 1;
    if (std::strlen(method) < kAccessorPrefix + 1)
        return i;
    i.getter = strncasecmp(method, "get", kAccessorPrefix) == 0;
    i.accessor = i.getter || strncasecmp(method, "set", kAccessorPrefix) == 0;
    i.property = method + kAccessorPrefix;
    return i;
}

void MarkWritten(ComponentClass &c, const Implementation &i)
{
    auto *p = static_cast<PropertyMember *>(c.properties.FindByName(i.property.c_str()));
    if (!p)
        return;
    if (i.getter)
        p->needGetter = 0;
    else
        p->needSetter = 0;
}

}  // namespace

// A METHOD definition of a finished class marks the accessor it replaces;
// one whose class has not ended yet is kept for the class's end.
int NoteMethodImplementation(LData *name)
{
    ComponentTrace("NoteMethodImplementation", {TraceText(name)});
    const char *mangled = name ? reinterpret_cast<const char *>(name->value) : nullptr;
    if (!mangled || !std::strchr(mangled, '@'))
        return 0;
    Implementation i = Parse(mangled);
    if (!i.accessor)
        return 0;
    ComponentModel &model = TheComponentModel();
    if (auto *c = static_cast<ComponentClass *>(model.finishedClasses.FindByName(i.className.c_str())))
        MarkWritten(*c, i);
    else
        model.earlyImplementations.emplace_back(mangled);
    return 0;
}

void ApplyEarlyImplementations(ComponentClass &finished)
{
    for (const std::string &mangled : TheComponentModel().earlyImplementations) {
        Implementation i = Parse(mangled.c_str());
        if (strcasecmp(i.className.c_str(), finished.name.CStr()) == 0)
            MarkWritten(finished, i);
    }
}

int CompleteComponents(_sgraph *g)
{
    ComponentModel &model = TheComponentModel();
    if (model.publishedMarker == 0 || !g)
        return 0;
    for (ComponentMember *m = model.finishedClasses.head; m; m = m->next) {
        const auto &c = *static_cast<const ComponentClass *>(m);
        for (ComponentMember *q = c.properties.head; q; q = q->next) {
            const auto &p = *static_cast<const PropertyMember *>(q);
            if (p.needGetter == 1)
                Generate(g, c, false, p.name);
            if (p.needSetter == 1)
                Generate(g, c, true, p.name);
        }
    }
    return 0;
}
