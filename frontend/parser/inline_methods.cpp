// Inline methods: the member node, and the routine node with its
// parameters, declarations and body.
#include "parser/inline_methods.h"

#include "parser/action_support.h"
#include "parser/routine_support.h"

using namespace actions;

namespace {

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

}  // namespace

void BeginInlineMethodBody()
{
    parse.inMethod = 1;
    parse.routineParamCount = 0;
}

void BuildInlineMethod(LData &yyval, LData *rhs, const InlineForm &form, const MethodMemberKinds &kinds)
{
    const LData &token = rhs[1];  // also $$, whose value word changes below
    const LData &nameAt = rhs[form.name];
    char *name = form.parameters ? Text(nameAt) : Text(Node(nameAt.value).data);
    // A deferred inline method is warned of and built as any other; the
    // token's flags word, which $$ keeps, stays as it was.
    uint32_t flags = token.flags;
    if (flags & FLAG_DEFERRED) {
        Qe2Va1Warning(MSG_INLINE_DEFERRED, nullptr, token.line, 0, name);
        flags &= ~FLAG_DEFERRED;
    }

    uint32_t member = Snode(G(), kinds.member, token);
    uintptr_t nameNode = form.parameters ? SnodeIdentifier(G(), name, nameAt) : nameAt.value;
    SnodeSetLeft(G(), member, nameNode);
    Node(member).flags = MethodMemberFlags(flags, kinds);
    SetNode(yyval, member);

    bool classMethod = kinds.classBit != 0;
    uint32_t routine = classMethod ? SnodeClassMethod(G(), name, nameAt) : SnodeMethod(G(), name, nameAt);
    parse.inlineMethods.push_back(routine);

    RoutineChain chain{routine};
    if (form.parameters) {
        uint32_t p = Snode(G(), NK_PARAMETERS, rhs[form.parameterPos]);
        SnodeSetLeft(G(), p, rhs[form.parameters].value);
        chain.Add(p);
    }
    if (form.declarations)
        chain.Add(rhs[form.declarations].value);
    uintptr_t body = rhs[form.body].value;
    if (body)
        FinishRoutineBody(routine, body);
    else
        body = FinishRoutineBody(routine, 0);
    chain.Add(body);

    uintptr_t varName = rhs[form.attributes].value;
    Node(member).memberInfo = varName;
    Node(routine).paramCount = static_cast<uint16_t>(parse.routineParamCount);
    CheckVarAttribute(token, varName, name);
}
