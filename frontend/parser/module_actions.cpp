// Module, routine and declaration actions: the top-level chain, routine
// nodes with their parameters, declarations and bodies, the implicit MAIN
// routine, and the declaration statements.
#include "component/component_model.h"
#include "lyncbe.h"
#include "parser/action_support.h"
#include "parser/follow_on.h"
#include "parser/routine_support.h"

using namespace actions;

namespace {

// Storage-class bits of a declaration node (kind 10).
enum StorageClass : uintptr_t {
    STORAGE_LOCAL = 0x0001,
    STORAGE_STATIC = 0x0010,
    STORAGE_PRIVATE = 0x0100,  // also DECLARE
    STORAGE_PUBLIC = 0x0200,
    STORAGE_MEMVAR = 0x0400,
    STORAGE_FIELD = 0x0800,
    STORAGE_REQUEST = 0x1000,
};

constexpr uint32_t kConstantInitializerFlag = 0x20000;
constexpr uint32_t kInitProcedureFlag = 0x100000;
constexpr uint32_t kExitProcedureFlag = 0x200000;

uint32_t Declaration(const LData &keyword, uintptr_t storage, uintptr_t names)
{
    uint32_t n = Snode(G(), NK_DECLARATION, keyword);
    Node(n).data = storage;
    SnodeSetLeft(G(), n, names);
    return n;
}

// --- Module structure ---------------------------------------------------

void EmptySource(LData &, LData *) { G()->root = 0; }          // 1, 2
void ModuleBody(LData &, LData *rhs) { G()->root = rhs[1].value; }  // 3
void EolModuleBody(LData &, LData *rhs) { G()->root = rhs[2].value; }  // 4

// 7, 12, 35: a list followed by one more item.
void AppendSecond(LData &yyval, LData *rhs) { AppendToList(yyval, rhs[1].value, rhs[2].value); }

// The implicit MAIN routine around the statements before the first routine.
void ImplicitMain(LData &yyval, const LData &position, uintptr_t body, int errorLine)
{
    if (!OptionIsSet(8)) {
        ErrorAtLine(MSG_STATEMENTS_BEFORE_ROUTINE, errorLine, 0);
        SetNode(yyval, 0);
        return;
    }
    uint32_t f = SnodeFunction(G(), PoolText("MAIN"), position);
    // Every body ends with a RETURN: an empty one (its statements dropped
    // after errors) is the RETURN that FinishRoutineBody makes.
    SnodeSetLeft(G(), f, FinishRoutineBody(f, body));
    Node(f).paramCount = static_cast<uint16_t>(parse.routineParamCount);
    SetNode(yyval, f);
}

void PrologueStatements(LData &yyval, LData *rhs)  // 9
{
    ImplicitMain(yyval, rhs[1], rhs[1].value, rhs[1].line);
}

void PrologueDeclarationsStatements(LData &yyval, LData *rhs)  // 10
{
    SnodeAppendNext(G(), rhs[1].value, rhs[2].value);
    ImplicitMain(yyval, rhs[1], rhs[1].value, rhs[2].line);
}

void Declarations(LData &, LData *rhs)  // 13
{
    uintptr_t initializers = CollectLocalInitializers(G(), rhs[1].value);
    SnodeAppendNext(G(), rhs[1].value, initializers);
}

// --- File-wide declarations ---------------------------------------------

void InitializerModeOn(LData &, LData *) { parse.initializerMode = 1; }   // 14, 16
void InitializerModeOff(LData &, LData *) { parse.initializerMode = 0; }  // 65, 67, 69

void LocalDeclaration(LData &yyval, LData *rhs) { SetNode(yyval, Declaration(rhs[1], STORAGE_LOCAL, rhs[3].value)); }
void StaticDeclaration(LData &yyval, LData *rhs) { SetNode(yyval, Declaration(rhs[1], STORAGE_STATIC, rhs[3].value)); }
void RequestDeclaration(LData &yyval, LData *rhs) { SetNode(yyval, Declaration(rhs[1], STORAGE_REQUEST, rhs[2].value)); }
void MemvarDeclaration(LData &yyval, LData *rhs) { SetNode(yyval, Declaration(rhs[1], STORAGE_MEMVAR, rhs[2].value)); }
void FieldDeclaration(LData &yyval, LData *rhs) { SetNode(yyval, Declaration(rhs[1], STORAGE_FIELD, rhs[2].value)); }
void PrivateStatement(LData &yyval, LData *rhs) { SetNode(yyval, Declaration(rhs[1], STORAGE_PRIVATE, rhs[3].value)); }
void PublicStatement(LData &yyval, LData *rhs) { SetNode(yyval, Declaration(rhs[1], STORAGE_PUBLIC, rhs[3].value)); }

void FieldInDeclaration(LData &yyval, LData *rhs)  // 23: FIELD names IN alias
{
    uint32_t n = Declaration(rhs[1], STORAGE_FIELD, 0);
    uint32_t alias = SnodeIdentifier(G(), Text(rhs[4]), rhs[1]);
    SnodeSetLeftRight(G(), n, rhs[2].value, alias);
    SetNode(yyval, n);
}

void ConstDeclaration(LData &yyval, LData *rhs)  // 19
{
    int bad = 0;
    SetNode(yyval, SnodeConst(G(), rhs[2].value, rhs[1], &bad));
    if (bad)
        ErrorAtLine(MSG_INVALID_ITEM, rhs[1].line, 1);
}

void AnnounceDeclaration(LData &yyval, LData *rhs)  // 20
{
    uint32_t n = Snode(G(), NK_ANNOUNCE, rhs[1]);
    Node(n).data = rhs[2].value;
    SetNode(yyval, n);
}

void DottedAnnounceName(LData &yyval, LData *rhs)  // 25: base.part
{
    std::string name = std::string(Text(rhs[1])) + "." + Text(rhs[3]);
    yyval.value = reinterpret_cast<uintptr_t>(MPAlloc(name.c_str(), name.size() + 1));
}

void AppendThird(LData &yyval, LData *rhs) { AppendToList(yyval, rhs[1].value, rhs[3].value); }  // 27

void DeclaredName(LData &yyval, LData *rhs)  // 30
{
    SetNode(yyval, SnodeIdentifier(G(), Text(rhs[1]), rhs[1]));
}

// a[3, 4] declares a with the expression a := ARRAY(3, 4).
uint32_t ArrayDeclaration(uint32_t name, const LData &position, uintptr_t dimensions)
{
    uint32_t op = SnodeOperator(G(), OP_ASSIGN, position);
    uint32_t expression = SnodeExpression(G(), op, position);
    SnodeSetLeft(G(), op, name);
    uint32_t call = Snode(G(), NK_CALL, position);
    SnodeSetRight(G(), op, call);
    uint32_t function = SnodeIdentifier(G(), PoolText("ARRAY"), position);
    SnodeSetLeft(G(), call, function);
    SnodeSetNext(G(), function, dimensions);
    return expression;
}

void DeclaredArray(LData &yyval, LData *rhs)  // 31
{
    uint32_t name = SnodeIdentifier(G(), Text(rhs[1]), rhs[1]);
    SetNode(yyval, ArrayDeclaration(name, rhs[1], rhs[2].value));
}

// 32, 33: a macro variable may not be declared LOCAL or STATIC.
bool MacroDeclarationAllowed(LData &yyval, const LData &name)
{
    if (!parse.initializerMode)
        return true;
    ErrorAtLine(MSG_MACRO_IN_DECLARATION, name.line, 1);
    SetNode(yyval, 0);
    return false;
}

void DeclaredMacro(LData &yyval, LData *rhs)  // 32
{
    if (MacroDeclarationAllowed(yyval, rhs[1]))
        SetNode(yyval, SnodeMacroVar(G(), Text(rhs[1]), rhs[1]));
}

void DeclaredMacroArray(LData &yyval, LData *rhs)  // 33
{
    if (!MacroDeclarationAllowed(yyval, rhs[1]))
        return;
    uint32_t name = SnodeMacroVar(G(), Text(rhs[1]), rhs[1]);
    SetNode(yyval, ArrayDeclaration(name, rhs[1], rhs[2].value));
}

// 29: a declared variable with an initializer. In LOCAL and STATIC a
// literal is attached to the name; anything else becomes an assignment.
void InitializedDeclaration(LData &yyval, LData *rhs)
{
    uintptr_t name = rhs[1].value;
    if (parse.initializerMode && IsKind(name, NK_IDENTIFIER)) {
        if (uintptr_t constant = ConstantInitializer(G(), rhs[3].value)) {
            Node(name).flags = kConstantInitializerFlag;
            SnodeSetLeft(G(), name, constant);
            return;  // $$ stays $1
        }
    }
    uint32_t op = SnodeOperator(G(), OP_ASSIGN, rhs[1]);
    SnodeSetLeftRight(G(), op, name, rhs[3].value);
    SetNode(yyval, SnodeExpression(G(), op, rhs[3]));
}

void ParametersStatement(LData &yyval, LData *rhs)  // 71
{
    uint32_t count = ChainLength(rhs[2].value);
    if (parse.routineParamCount < count)
        parse.routineParamCount = count;
    uint32_t n = Snode(G(), NK_PARAMETERS_STMT, rhs[1]);
    SnodeSetLeft(G(), n, rhs[2].value);
    SetNode(yyval, n);
}

void FirstEol(LData &yyval, LData *) { yyval.value = 1; }                        // 86
void NextEol(LData &yyval, LData *rhs) { yyval.value = rhs[1].value + 1; }       // 87

// --- Routine headings ---------------------------------------------------

void FunctionMark(LData &, LData *)  // 44
{
    parse.inFunction = 1;
    parse.inMethod = 0;
    BeginRoutine();
}

void ProcedureMark(LData &, LData *)  // 47, 49, 51
{
    parse.inFunction = 0;
    parse.inMethod = 0;
    BeginRoutine();
}

void MethodMark(LData &, LData *)  // 53, 55
{
    parse.inMethod = 1;
    BeginRoutine();
}

void FunctionHeading(LData &yyval, LData *rhs)  // 45, 48
{
    char *name = Text(rhs[3]);
    if (rhs[1].flags & FLAG_STATIC) {
        if (SameNoCase(name, "MAIN"))
            ErrorAtLine(MSG_STATIC_MAIN, rhs[1].line, 1);
        SetNode(yyval, SnodeStaticFunction(G(), name, rhs[1]));
    } else {
        SetNode(yyval, SnodeFunction(G(), name, rhs[1]));
    }
}

void FunctionWithoutName(LData &yyval, LData *rhs)  // 46
{
    SetNode(yyval, SnodeFunction(G(), PoolText("$errornous_name"), rhs[1]));
}

// INIT and EXIT procedures: priority 1 to 3, one of each priority per file.
void InitExitHeading(LData &yyval, LData *rhs, bool isInit)
{
    uintptr_t priority = rhs[1].value;
    uint32_t code = isInit ? MSG_BAD_INIT_PRIORITY : MSG_BAD_EXIT_PRIORITY;
    uint8_t *seen = isInit ? parse.initSeen : parse.exitSeen;
    if (priority < 1 || priority > 3) {
        ErrorAtLine(code, rhs[1].line, 1);
    } else {
        if (seen[priority])
            ErrorAtLine(code, rhs[1].line, 1);
        seen[priority] = 1;
    }
    char *name = mangleInitExitProc(priority, Text(rhs[3]), isInit ? 1 : 0);
    uint32_t f = SnodeFunction(G(), name, rhs[3]);
    Node(f).flags = isInit ? kInitProcedureFlag : kExitProcedureFlag;
    Node(f).priority = static_cast<uint8_t>(priority);
    SetNode(yyval, f);
}

void InitHeading(LData &yyval, LData *rhs) { InitExitHeading(yyval, rhs, true); }   // 50
void ExitHeading(LData &yyval, LData *rhs) { InitExitHeading(yyval, rhs, false); }  // 52

void MethodHeading(LData &yyval, LData *rhs)  // 54
{
    char *name = Text(rhs[3]);
    if (rhs[1].flags & FLAG_STATIC) {
        SetNode(yyval, SnodeStaticMethod(G(), name, rhs[1]));
    } else {
        SetNode(yyval, SnodeMethod(G(), name, rhs[1]));
        NoteMethodImplementation(&rhs[3]);
    }
}

void ClassMethodHeading(LData &yyval, LData *rhs)  // 56
{
    char *name = Text(rhs[3]);
    SetNode(yyval, rhs[1].flags & FLAG_STATIC ? SnodeStaticClassMethod(G(), name, rhs[1])
                                              : SnodeClassMethod(G(), name, rhs[1]));
}

using Mangler = char *(*)(char *, char *);

void SetText(LData &yyval, const char *text) { yyval.value = reinterpret_cast<uintptr_t>(text); }

void QualifiedMethodName(LData &yyval, LData *rhs) { SetText(yyval, mangleMethod(Text(rhs[1]), Text(rhs[3]))); }  // 57
void QualifiedClassMethodName(LData &yyval, LData *rhs)  // 59
{
    SetText(yyval, mangleClassMethod(Text(rhs[1]), Text(rhs[3])));
}

// 58, 60: a method name without its class belongs to the class declared
// last. When a recovery lost that class, what is said about the method's
// class is follow-on.
void UnqualifiedName(LData &yyval, LData *rhs, Mangler mangle)
{
    const LData &name = rhs[1];
    lynerr::FollowOnScope followOn(LastClassDropped());
    if (parse.classCount == 0) {
        ErrorAtLine(MSG_METHOD_WITHOUT_CLASS, name.line, 0);
        return;  // the plain name stays
    }
    if (parse.classCount > 1)
        Qe2Warning(MSG_METHOD_CLASS_ASSUMED, MessageFileName(), name.line, parse.currentClassName, 0);
    else if (OptionIsSet(18))
        Qe2Warning(MSG_METHOD_CLASS_IMPLIED, MessageFileName(), name.line, parse.currentClassName, 0);
    SetText(yyval, mangle(parse.currentClassName, Text(name)));
}

void UnqualifiedMethodName(LData &yyval, LData *rhs) { UnqualifiedName(yyval, rhs, mangleMethod); }
void UnqualifiedClassMethodName(LData &yyval, LData *rhs) { UnqualifiedName(yyval, rhs, mangleClassMethod); }

// --- Routine bodies -----------------------------------------------------

// Hang the statements (or the RETURN NIL that replaces an empty body) on
// the routine: as its left when after is 0, else behind the chain after.
void AttachBody(uintptr_t routine, uintptr_t after, uintptr_t statements)
{
    uintptr_t body = FinishRoutineBody(routine, statements);
    if (after)
        SnodeAppendNext(G(), after, body);
    else
        SnodeSetLeft(G(), routine, body);
}

void EndRoutine(uintptr_t routine)
{
    Node(routine).paramCount = static_cast<uint16_t>(parse.routineParamCount);
}

void RoutineBody(LData &, LData *rhs)  // 38: head eol statements
{
    AttachBody(rhs[1].value, 0, rhs[3].value);
    EndRoutine(rhs[1].value);
}

// Rules 39 to 41 hang a chain under the routine (parameters, declarations)
// with the body behind it. The chain is hung last, when it is complete: the
// graph keeps the tail of a chain being built until it is linked under a
// node.

void RoutineDeclarationsBody(LData &, LData *rhs)  // 39: head eol declarations statements
{
    AttachBody(rhs[1].value, rhs[3].value, rhs[4].value);
    if (rhs[3].value)
        SnodeSetLeft(G(), rhs[1].value, rhs[3].value);
    EndRoutine(rhs[1].value);
}

void RoutineParametersBody(LData &, LData *rhs)  // 40: name ( params ) eol statements
{
    uint32_t p = ParameterNode(rhs[1], rhs[3].value);
    AttachBody(rhs[1].value, p, rhs[6].value);
    SnodeSetLeft(G(), rhs[1].value, p);
    EndRoutine(rhs[1].value);
}

void RoutineParametersDeclarationsBody(LData &, LData *rhs)  // 41
{
    uint32_t p = ParameterNode(rhs[1], rhs[3].value);
    SnodeAppendNext(G(), p, rhs[6].value);
    // The body goes behind the declarations: at the end of p's chain, which
    // ends where theirs does once they are on it.
    uintptr_t after = rhs[6].value && Node(p).next != rhs[6].value ? rhs[6].value : p;
    AttachBody(rhs[1].value, after, rhs[7].value);
    SnodeSetLeft(G(), rhs[1].value, p);
    EndRoutine(rhs[1].value);
}

// 37: the inline methods of a class follow the class node as routines
// named after the class. An inline instance method is a method definition
// like a METHOD routine: it may stand in for a generated accessor.
void ClassWithInlineMethods(LData &yyval, LData *)
{
    for (uint32_t m : parse.inlineMethods) {
        char *name = Text(Node(m).data);
        bool classMethod = Node(m).kind == NK_CLASS_METHOD;
        char *mangled = classMethod ? mangleClassMethod(parse.currentClassName, name)
                                    : mangleMethod(parse.currentClassName, name);
        Node(m).data = reinterpret_cast<uintptr_t>(mangled);
        SnodeAppendNext(G(), yyval.value, m);
        if (!classMethod) {
            LData implemented{reinterpret_cast<uintptr_t>(mangled), 0, Node(m).line, Node(m).streamLine, 0};
            NoteMethodImplementation(&implemented);
        }
    }
    parse.inlineMethods.clear();
}

void NoStatements(LData &yyval, LData *) { SetNode(yyval, 0); }  // 61

constexpr RuleActionEntry kModuleActions[] = {
    {1, EmptySource},
    {2, EmptySource},
    {3, ModuleBody},
    {4, EolModuleBody},
    {7, AppendSecond},
    {9, PrologueStatements},
    {10, PrologueDeclarationsStatements},
    {12, AppendSecond},
    {13, Declarations},
    {14, InitializerModeOn},
    {15, LocalDeclaration},
    {16, InitializerModeOn},
    {17, StaticDeclaration},
    {18, RequestDeclaration},
    {19, ConstDeclaration},
    {20, AnnounceDeclaration},
    {21, MemvarDeclaration},
    {22, FieldDeclaration},
    {23, FieldInDeclaration},
    {25, DottedAnnounceName},
    {27, AppendThird},
    {29, InitializedDeclaration},
    {30, DeclaredName},
    {31, DeclaredArray},
    {32, DeclaredMacro},
    {33, DeclaredMacroArray},
    {35, AppendSecond},
    {37, ClassWithInlineMethods},
    {38, RoutineBody},
    {39, RoutineDeclarationsBody},
    {40, RoutineParametersBody},
    {41, RoutineParametersDeclarationsBody},
    {44, FunctionMark},
    {45, FunctionHeading},
    {46, FunctionWithoutName},
    {47, ProcedureMark},
    {48, FunctionHeading},
    {49, ProcedureMark},
    {50, InitHeading},
    {51, ProcedureMark},
    {52, ExitHeading},
    {53, MethodMark},
    {54, MethodHeading},
    {55, MethodMark},
    {56, ClassMethodHeading},
    {57, QualifiedMethodName},
    {58, UnqualifiedMethodName},
    {59, QualifiedClassMethodName},
    {60, UnqualifiedClassMethodName},
    {61, NoStatements},
    {65, InitializerModeOff},
    {66, PrivateStatement},
    {67, InitializerModeOff},
    {68, PublicStatement},
    {69, InitializerModeOff},
    {70, PrivateStatement},
    {71, ParametersStatement},
    {86, FirstEol},
    {87, NextEol},
};
static_assert(ActionEntriesValid(kModuleActions, ActionGroup::Module),
              "each entry a rule of this group (kActionGroupRanges), in ascending order");

}  // namespace

std::span<const RuleActionEntry> ModuleActions() { return kModuleActions; }
