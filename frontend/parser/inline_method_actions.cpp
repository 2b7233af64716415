// Inline methods: a method written with its body inside the class
// declaration. The member node stays in the class body; the routine node
// waits in inlineMethods until the class is reduced (rule 37), which names
// it after the class and puts it after the class node.
#include "parser/action_support.h"
#include "parser/member_flags.h"
#include "parser/method_members.h"
#include "parser/routine_support.h"

using namespace actions;

namespace {

// Where the parts of one of the eight forms stand on the right-hand side
// (0: the form has no such part).
struct InlineForm {
    int name;          // method_ref (a node) or, with parameters, name (a text)
    int parameters;    // parameter_list
    int parameterPos;  // the symbol the parameter-list node is positioned at
    int attributes;    // method_attributes
    int declarations;
    int body;          // opt_statements
};

//                                        name params pos attrs decls body
constexpr InlineForm kPlain{               2, 0,     0,  3,    0,    6};   // 338, 349
constexpr InlineForm kDeclarations{        2, 0,     0,  3,    5,    7};   // 340, 351
constexpr InlineForm kParameters{          2, 4,     4,  6,    0,    9};   // 342, 353
constexpr InlineForm kParametersDeclarations{2, 4,   2,  6,    8,    10};  // 344, 355

// 337, 339, 341, 343, 348, 350, 352, 354: after the heading's line end
// the body is parsed as a method body.
void InlineMethodMark(LData &, LData *)
{
    parse.inMethod = 1;
    parse.routineParamCount = 0;
}

// The routine's chain: parameter list, declarations, body, each hung after
// the one before (the first on the routine's left).
struct RoutineChain {
    uintptr_t routine;
    uintptr_t tail = 0;

    void Add(uintptr_t part)
    {
        if (!part)
            return;
        if (tail)
            SnodeAppendNext(G(), tail, part);
        else
            SnodeSetLeft(G(), routine, part);
        tail = part;
    }
};

template <const InlineForm &Form, const MethodMemberKinds &Kinds>
void InlineMethod(LData &yyval, LData *rhs)
{
    LData &token = rhs[1];
    const LData &nameAt = rhs[Form.name];
    char *name = Form.parameters ? Text(nameAt) : Text(Node(nameAt.value).data);
    if (token.flags & FLAG_DEFERRED) {
        Qe2Va1Warning(MSG_INLINE_DEFERRED, nullptr, token.line, 0, name);
        token.flags &= ~FLAG_DEFERRED;
    }

    uint32_t member = Snode(G(), Kinds.member, token);
    uintptr_t nameNode = Form.parameters ? SnodeIdentifier(G(), name, nameAt) : nameAt.value;
    SnodeSetLeft(G(), member, nameNode);
    Node(member).flags = MethodMemberFlags(token.flags, Kinds);
    SetNode(yyval, member);

    bool classMethod = Kinds.classBit != 0;
    uint32_t routine = classMethod ? SnodeClassMethod(G(), name, nameAt) : SnodeMethod(G(), name, nameAt);
    parse.inlineMethods.push_back(routine);

    RoutineChain chain{routine};
    if (Form.parameters) {
        uint32_t p = Snode(G(), NK_PARAMETERS, rhs[Form.parameterPos]);
        SnodeSetLeft(G(), p, rhs[Form.parameters].value);
        chain.Add(p);
    }
    if (Form.declarations)
        chain.Add(rhs[Form.declarations].value);
    uintptr_t body = rhs[Form.body].value;
    if (body)
        FinishRoutineBody(routine, body);
    else
        body = FinishRoutineBody(routine, 0);
    chain.Add(body);

    uintptr_t varName = rhs[Form.attributes].value;
    Node(member).memberInfo = varName;
    Node(routine).paramCount = static_cast<uint16_t>(parse.routineParamCount);
    CheckVarAttribute(token, varName, name);
}

const RuleActionEntry kInlineMethodActions[] = {
    {337, InlineMethodMark},
    {338, InlineMethod<kPlain, kInstanceMethodKinds>},
    {339, InlineMethodMark},
    {340, InlineMethod<kDeclarations, kInstanceMethodKinds>},
    {341, InlineMethodMark},
    {342, InlineMethod<kParameters, kInstanceMethodKinds>},
    {343, InlineMethodMark},
    {344, InlineMethod<kParametersDeclarations, kInstanceMethodKinds>},
    {348, InlineMethodMark},
    {349, InlineMethod<kPlain, kClassMethodKinds>},
    {350, InlineMethodMark},
    {351, InlineMethod<kDeclarations, kClassMethodKinds>},
    {352, InlineMethodMark},
    {353, InlineMethod<kParameters, kClassMethodKinds>},
    {354, InlineMethodMark},
    {355, InlineMethod<kParametersDeclarations, kClassMethodKinds>},
};

}  // namespace

std::span<const RuleActionEntry> InlineMethodActions() { return kInlineMethodActions; }
