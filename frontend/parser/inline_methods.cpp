// Inline methods: the member node, and the routine node with its
// parameters, declarations and body.
#include "parser/inline_methods.h"

#include "parser/action_support.h"
#include "parser/routine_support.h"

using namespace actions;

void BeginInlineMethodBody()
{
    parse.inMethod = 1;
    BeginRoutine();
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

    // Parameter list, declarations and body, linked back to front while
    // each chain's tail is known, and hung under the routine last.
    uint32_t p = form.parameters ? ParameterNode(rhs[form.parameterPos], rhs[form.parameters].value) : 0;
    uintptr_t decls = form.declarations ? rhs[form.declarations].value : 0;
    uintptr_t chain = FinishRoutineBody(routine, rhs[form.body].value);
    if (decls) {
        SnodeAppendNext(G(), decls, chain);
        chain = decls;
    }
    if (p) {
        SnodeAppendNext(G(), p, chain);
        chain = p;
    }
    SnodeSetLeft(G(), routine, chain);

    uintptr_t varName = rhs[form.attributes].value;
    Node(member).memberInfo = varName;
    Node(routine).paramCount = static_cast<uint16_t>(parse.routineParamCount);
    CheckVarAttribute(token, varName, name);
}
