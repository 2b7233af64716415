// The component model and its registration operations: what the scanner
// and the parser's actions tell it about classes and published members.
// Every operation first lists its call in the component trace (as the
// stand-ins before them did, ExpandClassEnd and CompleteComponents list
// none; nor does SetMemberPlaceholder, which registers nothing).
#include "component/component_model.h"

#include <strings.h>

#include "component/component_state.h"
#include "component/component_trace.h"
#include "diag/diagnostics.h"
#include "driver/run_state.h"
#include "lynerr.h"
#include "lynrir/lynrir.h"
#include "parser/follow_on.h"
#include "parser/member_flags.h"

namespace {

ComponentModel model;

const char *TextOf(const LData *d) { return d ? reinterpret_cast<const char *>(d->value) : nullptr; }

void SetText(DynString &to, const char *text) { to.CopyFrom(DynString(text)); }

const char *CurrentFile()
{
    const Finfo *f = GetFinfo();
    return f && f->name[0] ? f->name : nullptr;
}

// The graph node a value names, or null.
const SNODE *NodeOf(const LData *d)
{
    _sgraph *g = run.currentGraph;
    if (!d || !g || !SgraphValid(g, d->value))
        return nullptr;
    return &SgraphNode(g, static_cast<uint32_t>(d->value));
}

// The options text of a member attribute word: READONLY for a member with
// a visibility whose assignment level is not EXPORTED, NOSAVE, and NODEBUG
// or NODESIGN (one bit for both words).
struct OptionWord {
    const char *word;
    bool (*applies)(uint32_t attributes);
};
const OptionWord kOptionWords[] = {
    {"READONLY", [](uint32_t a) { return (a & ASSIGN_EXPORTED) != ASSIGN_EXPORTED && (a & VISIBILITY_EXPORTED) != 0; }},
    {"NODEBUG", [](uint32_t a) { return (a & MEMBER_NODEBUG) != 0; }},
    {"NOSAVE", [](uint32_t a) { return (a & MEMBER_NOSAVE) != 0; }},
    {"NODESIGN", [](uint32_t a) { return (a & MEMBER_NODEBUG) != 0; }},
};

// The type and MESSAGE number of a method are its own: a method that is
// not registered takes them with it. Its category and description stay
// pending for the next member.
void ForgetMethodAttributes()
{
    model.pendingMember.type.Release();
    model.pendingMember.extra.Release();
}

}  // namespace

ComponentModel &TheComponentModel() { return model; }

// The class keeps the first file it is seen in.
void RememberClassFile()
{
    const char *file = CurrentFile();
    if (model.currentClass.file.Length() == 0 && file)
        SetText(model.currentClass.file, file);
}

const char *ClassFileOf(const ComponentClass &c)
{
    if (c.file.Length() > 0)
        return c.file.CStr();
    if (const char *file = CurrentFile())
        return file;
    if (model.runFile.Length() > 0)
        return model.runFile.CStr();
    return c.name.CStr();
}

// A new run starts with an idle model: nothing of the previous run's
// classes, members or parameters is carried over.
int ResetComponentModel()
{
    ComponentTrace("ResetComponentModel", {});
    model.publishedMarker = 0;
    model.finishedClasses.DeleteAll();
    model.currentClass.MakeIdle();
    model.pendingMember.Clear();
    model.pendingParameters.DeleteAll();
    model.declarationsDue = false;
    model.earlyImplementations.clear();
    model.classOpen = model.classBroken = false;
    model.recoveriesAtClass = 0;
    const char *file = CurrentFile();
    SetText(model.runFile, file ? file : "");
    return 0;
}

bool ClassHadRecovery() { return RecoveryCount() > model.recoveriesAtClass; }

void DiscardClassMembers()
{
    ComponentClass &c = model.currentClass;
    c.Clear();
    c.baseClasses.DeleteAll();
    c.properties.DeleteAll();
    c.events.DeleteAll();
    c.methods.DeleteAll();
    c.file.Release();
    model.pendingMember.Clear();
    model.pendingParameters.DeleteAll();
    model.declarationsDue = false;
}

// Not in the component trace: the stand-ins it was made for had no such
// call.
void BeginClass()
{
    if (model.classOpen && ClassHadRecovery())
        DiscardClassMembers();
    model.classOpen = true;
    model.recoveriesAtClass = RecoveryCount();
    model.classBroken = false;
}

int BeginPublished()
{
    ComponentTrace("BeginPublished", {});
    ComponentClass &c = model.currentClass;
    c.published = 1;
    const Finfo *f = GetFinfo();
    c.publishedLine = f ? f->line : 0;
    if (model.publishedMarker == 0 && run.currentGraph)
        model.publishedMarker = run.currentGraph->serial;
    RememberClassFile();
    return 0;
}

// Only the prefix REF (in any case) is kept; another word is reported at
// its line and the parameter is registered without it.
int AddTypedParameter(LData *prefix, LData *name, LData *type)
{
    ComponentTrace("AddTypedParameter", {TraceText(prefix), TraceText(name), TraceText(type)});
    if (!name)
        return 0;
    auto *p = new PropertyMember;
    SetText(p->name, TextOf(name));
    if (type)
        SetText(p->type, TextOf(type));
    if (prefix) {
        const char *word = TextOf(prefix);
        if (word && strcasecmp(word, "REF") == 0)
            SetText(p->extra, word);
        else
            ErrorAtLine(MSG_INVALID_ITEM, prefix->line, 1);
    }
    model.pendingParameters.Append(p);
    return 0;
}

int SetMemberType(LData *type)
{
    ComponentTrace("SetMemberType", {TraceText(type)});
    if (type)
        SetText(model.pendingMember.type, TextOf(type));
    return 0;
}

int SetMemberCategory(LData *text)
{
    ComponentTrace("SetMemberCategory", {TraceText(text)});
    if (text)
        SetText(model.pendingMember.category, TextOf(text));
    return 0;
}

// A description that is no string constant has been warned about by
// StringConstantOf and leaves the description as it was.
int SetMemberDescription(LData *expr)
{
    ComponentTrace("SetMemberDescription", {TraceNode(expr)});
    if (expr) {
        if (const char *text = StringConstantOf(expr))
            SetText(model.pendingMember.description, text);
    }
    return 0;
}

// The words follow what extra already holds, separated by "," among
// themselves only.
int SetPropertyOptions(LData *attributes)
{
    ComponentTrace("SetPropertyOptions", {TraceNumber(attributes)});
    if (!attributes)
        return 0;
    const auto a = static_cast<uint32_t>(attributes->value);
    bool first = true;
    for (const OptionWord &w : kOptionWords) {
        if (!w.applies(a))
            continue;
        if (!first)
            model.pendingMember.extra.Append(",");
        model.pendingMember.extra.Append(w.word);
        first = false;
    }
    return 0;
}

int SetMemberPlaceholder(LData *node)
{
    if (node)
        model.pendingMember.node = static_cast<uint32_t>(node->value);
    return 0;
}

int AddProperty(LData *name)
{
    ComponentTrace("AddProperty", {TraceText(name)});
    if (!name)
        return 0;
    ComponentMember &pending = model.pendingMember;
    SetText(pending.name, TextOf(name));
    auto *r = new PropertyMember;
    r->CopyTextsFrom(pending);
    r->node = pending.node;
    if (r->extra.FindNoCase("READONLY") >= 0) {
        r->readOnly = 1;
        r->needSetter = 0;
    }
    model.currentClass.properties.Append(r);
    pending.Clear();
    return 0;
}

int AddEvent(LData *name, LData *handler)
{
    ComponentTrace("AddEvent", {TraceText(name), TraceText(handler)});
    if (!name)
        return 0;
    ComponentMember &pending = model.pendingMember;
    SetText(pending.name, TextOf(name));
    if (handler)
        SetText(pending.extra, TextOf(handler));
    auto *e = new EventMember;
    e->CopyTextsFrom(pending);
    e->node = pending.node;
    model.currentClass.events.Append(e);
    pending.Clear();
    return 0;
}

int SetClassDescription(LData *expr)
{
    ComponentTrace("SetClassDescription", {TraceNode(expr)});
    if (!expr)
        return 0;
    const char *text = StringConstantOf(expr);
    if (!text)
        return 1;
    SetText(model.currentClass.description, text);
    return 0;
}

int SetClassCategory(LData *text)
{
    ComponentTrace("SetClassCategory", {TraceText(text)});
    if (text)
        SetText(model.currentClass.category, TextOf(text));
    return 0;
}

// A typed method: the first name of the list takes the pending member's
// texts and every typed parameter registered since the last method. With
// no type or no typed parameter nothing is registered (2); the typed
// parameters, category and description stay pending.
int AddMethods(LData *list)
{
    ComponentTrace("AddMethods", {TraceNode(list)});
    ComponentMember &pending = model.pendingMember;
    const SNODE *first = NodeOf(list);
    if (pending.type.Length() == 0 || model.pendingParameters.IsEmpty() || !first ||
        SgraphKindInfo(first->kind).data != SDATA_TEXT || !first->data) {
        ForgetMethodAttributes();
        return 2;
    }
    SetText(pending.name, reinterpret_cast<const char *>(first->data));
    auto *m = new MethodMember;
    m->CopyTextsFrom(pending);
    m->node = static_cast<uint32_t>(list->value);
    pending.Clear();
    model.currentClass.methods.Append(m);
    m->parameters.TakeOver(model.pendingParameters);
    return 0;
}

int EndUnregisteredMethod()
{
    ComponentTrace("EndUnregisteredMethod", {});
    ForgetMethodAttributes();
    return 0;
}

int SetMessageNumber(LData *expr)
{
    ComponentTrace("SetMessageNumber", {TraceNode(expr)});
    if (!expr)
        return 0;
    const SNODE *n = NodeOf(expr);
    if (!n || n->kind != NK_INTEGER) {
        ErrorAtLine(MSG_INVALID_ITEM, expr->line, 1);
        return -1;
    }
    model.pendingMember.extra.AppendNumber(static_cast<long>(static_cast<intptr_t>(n->data)));
    return 0;
}

// Only the first name of the FROM list is registered, and only when it is
// an identifier.
void SetBaseClasses(LData *list)
{
    ComponentTrace("SetBaseClasses", {TraceNode(list)});
    const SNODE *n = NodeOf(list);
    if (!n || n->kind != NK_IDENTIFIER)
        return;
    auto *b = new PropertyMember;
    SetText(b->name, reinterpret_cast<const char *>(n->data));
    model.currentClass.baseClasses.Append(b);
}

int EndClass(LData *name)
{
    ComponentTrace("EndClass", {TraceText(name)});
    ComponentClass &c = model.currentClass;
    model.classOpen = false;
    if (!name)
        return c.published == 1 ? 4 : 0;
    SetText(c.name, TextOf(name));
    RememberClassFile();
    if (model.classBroken) {
        WriteDocumentationFile(c);
        DiscardClassMembers();
        return 0;
    }

    DynString source;
    c.EmitInitEntry(source);
    AppendToLoadedText(source.CStr(), source.Length());
    WriteDocumentationFile(c);

    auto *f = new ComponentClass;
    f->CopyTextsFrom(c);
    f->publishedLine = c.publishedLine;
    f->baseClasses.TakeOver(c.baseClasses);
    f->properties.TakeOver(c.properties);
    f->events.TakeOver(c.events);
    f->methods.TakeOver(c.methods);
    f->file.CopyFrom(DynString(ClassFileOf(c)));
    ApplyEarlyImplementations(*f);
    model.finishedClasses.Append(f);

    // A next class has only the category and description it declares.
    c.Clear();
    c.category.Release();
    c.description.Release();
    c.file.Release();
    model.declarationsDue = false;
    return 0;
}
