// The generated initComponent method of a published class: it collects
// the class's published properties, events and typed methods into arrays
// and hands them to the component base class ZuObject. Its source follows
// the whole source text, and begins with a #line directive that gives it
// the line of the PUBLISHED label.
#include <strings.h>

#include "component/component_state.h"
#include "diag/diagnostics.h"
#include "driver/run_state.h"
#include "lexer/scanner.h"
#include "lynerr.h"

namespace {

constexpr char kComponentBase[] = "ZuObject";

void AppendEntries(DynString &out, const char *head, const MemberList &list)
{
    out.Append(head);
    if (list.head)
        list.head->EmitInitEntry(out);
    out.Append("}\n");
}

}  // namespace

// {"name","type", "description","category","options"}
void PropertyMember::AppendInitEntry(DynString &out)
{
    out.Append("{");
    AppendSourceLiteral(out, name);
    out.Append(",");
    AppendSourceLiteral(out, type);
    out.Append(", ");
    AppendSourceLiteral(out, description);
    out.Append(",");
    AppendSourceLiteral(out, category);
    out.Append(",");
    AppendSourceLiteral(out, extra);
    out.Append("}");
}

// {"name", "handler", "description", "category"}
void EventMember::AppendInitEntry(DynString &out)
{
    out.Append("{");
    AppendSourceLiteral(out, name);
    out.Append(", ");
    AppendSourceLiteral(out, extra);
    out.Append(", ");
    AppendSourceLiteral(out, description);
    out.Append(", ");
    AppendSourceLiteral(out, category);
    out.Append("}");
}

// {"name", {"param", "type", "prefix", ...}, "type", "message", "description", "category"}
void MethodMember::AppendInitEntry(DynString &out)
{
    out.Append("{");
    AppendSourceLiteral(out, name);
    out.Append(", {");
    for (ComponentMember *p = parameters.head; p; p = p->next) {
        if (p != parameters.head)
            out.Append(", ");
        AppendSourceLiteral(out, p->name);
        out.Append(", ");
        AppendSourceLiteral(out, p->type);
        out.Append(", ");
        AppendSourceLiteral(out, p->extra);
    }
    out.Append("}, ");
    AppendSourceLiteral(out, type);
    out.Append(", ");
    AppendSourceLiteral(out, extra);
    out.Append(", ");
    AppendSourceLiteral(out, description);
    out.Append(", ");
    AppendSourceLiteral(out, category);
    out.Append("}");
}

// A class whose first base is ZuObject itself (in any letter case) calls
// only ZuObject's initComponent; a class without a recorded base calls no
// base of its own either.
void ComponentClass::EmitInitEntry(DynString &out)
{
    if (published == 0)
        return;
    static const DynString kNoBase;
    const DynString &base = baseClasses.head ? baseClasses.head->name : kNoBase;
    out.Append("#line ").AppendNumber(publishedLine).Append(" \"\" ");
    out.Append("CLASS METHOD ").Append(name).Append(":initComponent()\n");
    out.Append("LOCAL aClProps, aProps, aEvents, aMethods\n");
    out.Append("aClProps := {");
    AppendSourceLiteral(out, name);
    out.Append(",");
    AppendSourceLiteral(out, description);
    out.Append(",");
    AppendSourceLiteral(out, category);
    out.Append(",");
    AppendSourceLiteral(out, base);
    out.Append("}\n");
    AppendEntries(out, "aProps := {", properties);
    AppendEntries(out, "aEvents := {", events);
    AppendEntries(out, "aMethods := {", methods);
    if (base.Length() > 0 && strcasecmp(base.CStr(), kComponentBase) != 0)
        out.Append("::").Append(base).Append(":initComponent()\n");
    out.Append("::").Append(kComponentBase).Append(":initComponent(aClProps, aProps, aEvents, aMethods)\n");
    out.Append("RETURN self\n");
}

bool AppendToLoadedText(const char *text, int n)
{
    if (n <= 0)
        return true;
    if (ScannerAppendAfterSource(text, static_cast<size_t>(n)))
        return true;
    ErrorAtLine(MSG_GENERATED_SOURCE_TOO_LONG, run.currentLine, 0);
    return false;
}
