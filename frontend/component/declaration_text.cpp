// Generated declaration lines: at the ENDCLASS of a published class, an
// EXPORTED section declaring the class method initComponent and, for every
// property and event, an instance variable with its ACCESS and ASSIGN
// methods, closed by a new ENDCLASS. The lines are separated by ";" and the
// backspace character (a statement end that counts no line), so the lines
// of the source keep their numbers.
//
// The scanner meets ENDCLASS while the parser still holds the class's last
// member unreduced (it reads ENDCLASS as the lookahead that ends it), so the
// lines are made and inserted only at the next token request, when every
// member has been registered.
#include <string_view>

#include "component/component_model.h"
#include "component/component_state.h"
#include "component/component_trace.h"
#include "diag/diagnostics.h"
#include "driver/run_state.h"
#include "lexer/scanner.h"
#include "lynerr.h"

namespace {

constexpr char kBackspace[] = "\b";

// Makes and inserts the declaration lines ExpandClassEnd promised.
void InsertDueDeclarations()
{
    ComponentModel &model = TheComponentModel();
    if (!model.declarationsDue)
        return;
    model.declarationsDue = false;
    ComponentTrace("InsertDeclarations", {});
    DynString out;
    if (model.currentClass.EmitDeclaration(out) &&
        !ScannerInsertAfterToken(std::string_view(out.CStr(), static_cast<size_t>(out.Length()))))
        ErrorAtLine(MSG_GENERATED_SOURCE_TOO_LONG, run.currentLine, 0);
}

}  // namespace

int PropertyMember::EmitDeclaration(DynString &out)
{
    out.Append(";VAR ").Append(name);
    out.Append(";ACCESS METHOD get").Append(name).Append(" VAR ").Append(name);
    if (readOnly == 0)
        out.Append(";ASSIGN METHOD set").Append(name).Append(" VAR ").Append(name);
    out.Append(kBackspace);
    return 1;
}

// An event declares both methods, the ASSIGN method first.
int EventMember::EmitDeclaration(DynString &out)
{
    out.Append(";VAR ").Append(name);
    out.Append(";ASSIGN METHOD set").Append(name).Append(" VAR ").Append(name);
    out.Append(";ACCESS METHOD get").Append(name).Append(" VAR ").Append(name);
    out.Append(kBackspace);
    return 1;
}

// Once per class: a second ENDCLASS (the one of the inserted lines) is
// left as it is.
int ComponentClass::EmitDeclaration(DynString &out)
{
    if (declarationsEmitted != 0)
        return 0;
    out.Append("\bCLASS METHOD initComponent\b");
    for (ComponentMember *p = properties.head; p; p = p->next)
        p->EmitDeclaration(out);
    for (ComponentMember *e = events.head; e; e = e->next)
        e->EmitDeclaration(out);
    out.Append("ENDCLASS\b");
    ++declarationsEmitted;
    return 1;
}

int ExpandClassEnd()
{
    ComponentModel &model = TheComponentModel();
    ComponentClass &c = model.currentClass;
    RememberClassFile();
    if (c.published == 0 || c.declarationsEmitted != 0 || model.declarationsDue)
        return 0;
    if (ClassHadRecovery()) {
        model.classBroken = true;
        return 0;
    }
    model.declarationsDue = true;
    ScannerAtNextToken(InsertDueDeclarations);
    return 1;
}
