// Stand-ins for the component model until the component classes are built:
// they generate nothing and record each call in the component trace.
// Typed parameters are checked and kept in a list, and a PUBLISHED keyword
// is remembered until a class is finished, so the actions that rely on the
// answers can be seen at work.
#include "component/component_model.h"
#include "component/component_stubs.h"
#include "component/component_trace.h"

#include <strings.h>

#include "diag/diagnostics.h"
#include "lynerr.h"

namespace {

std::vector<TypedParameterRecord> pendingParameters;
bool published = false;

std::string TextOf(const LData *d)
{
    const char *text = d ? reinterpret_cast<const char *>(d->value) : nullptr;
    return text ? text : "";
}

}  // namespace

int ResetComponentModel()
{
    ComponentTrace("ResetComponentModel", {});
    pendingParameters.clear();
    return 0;
}

int BeginPublished()
{
    ComponentTrace("BeginPublished", {});
    published = true;
    return 0;
}

// Only the prefix REF (in any case) is kept; another word is reported at
// its line and the parameter is registered without it.
int AddTypedParameter(LData *prefix, LData *name, LData *type)
{
    ComponentTrace("AddTypedParameter", {TraceText(prefix), TraceText(name), TraceText(type)});
    TypedParameterRecord p{"", TextOf(name), TextOf(type)};
    if (prefix) {
        std::string word = TextOf(prefix);
        if (strcasecmp(word.c_str(), "REF") == 0)
            p.prefix = word;
        else
            ErrorAtLine(MSG_INVALID_ITEM, prefix->line, 1);
    }
    pendingParameters.push_back(std::move(p));
    return 0;
}

const std::vector<TypedParameterRecord> &PendingTypedParameters() { return pendingParameters; }

int SetMemberType(LData *type)
{
    ComponentTrace("SetMemberType", {TraceText(type)});
    return 0;
}

int SetMemberCategory(LData *text)
{
    ComponentTrace("SetMemberCategory", {TraceText(text)});
    return 0;
}

int SetMemberDescription(LData *expr)
{
    ComponentTrace("SetMemberDescription", {TraceNode(expr)});
    return 0;
}

int SetPropertyOptions(LData *attributes)
{
    ComponentTrace("SetPropertyOptions", {TraceNumber(attributes)});
    return 0;
}

int AddProperty(LData *name)
{
    ComponentTrace("AddProperty", {TraceText(name)});
    return 0;
}

int AddEvent(LData *name, LData *handler)
{
    ComponentTrace("AddEvent", {TraceText(name), TraceText(handler)});
    return 0;
}

int SetClassDescription(LData *expr)
{
    ComponentTrace("SetClassDescription", {TraceNode(expr)});
    return 0;
}

int SetClassCategory(LData *text)
{
    ComponentTrace("SetClassCategory", {TraceText(text)});
    return 0;
}

int AddMethods(LData *list)
{
    ComponentTrace("AddMethods", {TraceNode(list)});
    return 2;
}

int SetMessageNumber(LData *expr)
{
    ComponentTrace("SetMessageNumber", {TraceNode(expr)});
    return 0;
}

void SetBaseClasses(LData *list) { ComponentTrace("SetBaseClasses", {TraceNode(list)}); }

int EndClass(LData *name)
{
    ComponentTrace("EndClass", {TraceText(name)});
    if (!name)
        return published ? 4 : 0;
    published = false;
    return 0;
}

int NoteMethodImplementation(LData *name)
{
    ComponentTrace("NoteMethodImplementation", {TraceText(name)});
    return 0;
}

int ExpandClassEnd() { return 0; }

int CompleteComponents(_sgraph *) { return 0; }
