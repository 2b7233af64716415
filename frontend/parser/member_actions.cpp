// Member actions: method names and attributes, METHOD and CLASS METHOD
// declarations, and the published members (PROPERTY, EVENT, the class's
// DESCRIPTION and CATEGORY) with their type and documentation, which go to
// the component model as they are reduced; inline methods (built in
// inline_methods.cpp).
#include "component/component_model.h"
#include "lexer/scanner.h"
#include "parser/action_support.h"
#include "parser/inline_methods.h"
#include "parser/member_flags.h"
#include "parser/method_members.h"

using namespace actions;

namespace {

// The keyword context of a published section.
constexpr unsigned kPublishedContext = 0x10003;

// --- Type and documentation of published members ------------------------

void MemberType(LData &yyval, LData *rhs)  // 318: AS type
{
    yyval = rhs[2];
    SetMemberType(&rhs[2]);
}

void MemberCategory(LData &, LData *rhs) { SetMemberCategory(&rhs[2]); }        // 319, 321
void MemberDescription(LData &, LData *rhs) { SetMemberDescription(&rhs[2]); }  // 320, 322
void MemberCategoryDescription(LData &, LData *rhs)                             // 323
{
    SetMemberCategory(&rhs[2]);
    SetMemberDescription(&rhs[4]);
}

// A published member leaves a placeholder in the class body; what it
// declares lives in the component model.
void Placeholder(LData &yyval, const LData &keyword) { SetNode(yyval, Snode(G(), NK_MARKER, keyword)); }

void Property(LData &yyval, LData *rhs)  // 326: PROPERTY name type attributes doc eol
{
    Placeholder(yyval, rhs[1]);
    SetMemberPlaceholder(&yyval);
    SetPropertyOptions(&rhs[4]);
    AddProperty(&rhs[2]);
}

void Event(LData &yyval, LData *rhs)  // 327: EVENT name HANDLER handler doc eol
{
    Placeholder(yyval, rhs[1]);
    SetMemberPlaceholder(&yyval);
    AddEvent(&rhs[2], &rhs[4]);
}

void ClassDescription(LData &yyval, LData *rhs)  // 328
{
    Placeholder(yyval, rhs[1]);
    SetClassDescription(&rhs[2]);
}

void ClassCategory(LData &yyval, LData *rhs)  // 329
{
    Placeholder(yyval, rhs[1]);
    SetClassCategory(&rhs[2]);
}

// --- Method names and attributes ----------------------------------------

// 298 to 302: the name as an identifier; parentheses and parameters of a
// declaration leave nothing in the graph.
void MethodName(LData &yyval, LData *rhs) { SetNode(yyval, SnodeIdentifier(G(), Text(rhs[1]), rhs[1])); }

void NextMethodDecl(LData &yyval, LData *rhs) { AppendToList(yyval, rhs[1].value, rhs[3].value); }  // 304

void NoVarAttribute(LData &yyval, LData *) { yyval.value = 0; }               // 381, 382, 384
void VarAttribute(LData &yyval, LData *rhs) { yyval.value = rhs[2].value; }  // 383: VAR name

// 385: type doc WORD value. Only MESSAGE, and only in a published section.
void MessageAttribute(LData &yyval, LData *rhs)
{
    if (SameNoCase(Text(rhs[2]), "MESSAGE") && KeywordContextHas(kPublishedContext))
        SetMessageNumber(&rhs[3]);
    else
        ErrorAtLine(MSG_SYNTAX, rhs[2].line, 1);
    yyval.value = 0;
}

// --- METHOD and CLASS METHOD declarations -------------------------------

// 345, 356: METHOD names attributes eol. A VAR name fits one accessor.
void MethodList(LData &yyval, LData *rhs, const MethodMemberKinds &kinds)
{
    uintptr_t names = rhs[2].value, varName = rhs[3].value;
    uint32_t n = Snode(G(), kinds.member, rhs[1]);
    SnodeSetLeft(G(), n, names);
    Node(n).flags = MethodMemberFlags(rhs[1].flags, kinds);
    Node(n).memberInfo = varName;
    SetNode(yyval, n);
    uint32_t count = ChainLength(names);
    if (varName && count > 1)
        Qe2Error(MSG_VAR_WITH_METHOD_LIST, nullptr, rhs[1].line, nullptr, 0);
    if (count == 1)
        CheckVarAttribute(rhs[1], varName, Text(Node(names).data));
}

void Methods(LData &yyval, LData *rhs)  // 345
{
    MethodList(yyval, rhs, kInstanceMethodKinds);
    AddMethods(&rhs[2]);
}

void ClassMethods(LData &yyval, LData *rhs)  // 356: not registered
{
    MethodList(yyval, rhs, kClassMethodKinds);
    EndUnregisteredMethod();
}

// 346, 347, 357, 358: METHOD a IS b [IN c].
void MethodAlias(LData &yyval, LData *rhs, uint8_t kind, uint32_t classBit, bool withIn)
{
    uint32_t n = Snode(G(), kind, rhs[1]);
    SnodeSetLeft(G(), n, rhs[2].value);
    SnodeSetNext(G(), rhs[2].value, rhs[4].value);
    if (withIn)
        SnodeSetNext(G(), rhs[4].value, rhs[6].value);
    Node(n).flags = static_cast<uint32_t>(parse.currentVisibility) | classBit;
    SetNode(yyval, n);
}

void MethodIs(LData &yyval, LData *rhs) { MethodAlias(yyval, rhs, NK_METHOD_IS, 0, false); }
void MethodIsIn(LData &yyval, LData *rhs) { MethodAlias(yyval, rhs, NK_METHOD_IS_IN, 0, true); }
void ClassMethodIs(LData &yyval, LData *rhs)
{
    MethodAlias(yyval, rhs, NK_CLASS_METHOD_IS, MEMBER_CLASS_METHOD, false);
}
void ClassMethodIsIn(LData &yyval, LData *rhs)
{
    MethodAlias(yyval, rhs, NK_CLASS_METHOD_IS_IN, MEMBER_CLASS_METHOD, true);
}

// --- Inline methods -----------------------------------------------------

// 337, 339, 341, 343, 348, 350, 352, 354: after the heading's line end.
// Inline methods are not registered.
void InlineMethodMark(LData &, LData *)
{
    EndUnregisteredMethod();
    BeginInlineMethodBody();
}

template <const InlineForm &Form, const MethodMemberKinds &Kinds>
void InlineMethod(LData &yyval, LData *rhs)
{
    BuildInlineMethod(yyval, rhs, Form, Kinds);
}

constexpr RuleActionEntry kMemberActions[] = {
    {298, MethodName},
    {299, MethodName},
    {300, MethodName},
    {301, MethodName},
    {302, MethodName},
    {304, NextMethodDecl},
    {318, MemberType},
    {319, MemberCategory},  // never reduced: no rule uses its symbol
    {320, MemberDescription},
    {321, MemberCategory},
    {322, MemberDescription},
    {323, MemberCategoryDescription},
    {326, Property},
    {327, Event},
    {328, ClassDescription},
    {329, ClassCategory},
    {337, InlineMethodMark},
    {338, InlineMethod<kInlinePlain, kInstanceMethodKinds>},
    {339, InlineMethodMark},
    {340, InlineMethod<kInlineDeclarations, kInstanceMethodKinds>},
    {341, InlineMethodMark},
    {342, InlineMethod<kInlineParameters, kInstanceMethodKinds>},
    {343, InlineMethodMark},
    {344, InlineMethod<kInlineParametersDeclarations, kInstanceMethodKinds>},
    {345, Methods},
    {346, MethodIs},
    {347, MethodIsIn},
    {348, InlineMethodMark},
    {349, InlineMethod<kInlinePlain, kClassMethodKinds>},
    {350, InlineMethodMark},
    {351, InlineMethod<kInlineDeclarations, kClassMethodKinds>},
    {352, InlineMethodMark},
    {353, InlineMethod<kInlineParameters, kClassMethodKinds>},
    {354, InlineMethodMark},
    {355, InlineMethod<kInlineParametersDeclarations, kClassMethodKinds>},
    {356, ClassMethods},
    {357, ClassMethodIs},
    {358, ClassMethodIsIn},
    {381, NoVarAttribute},
    {382, NoVarAttribute},
    {383, VarAttribute},
    {384, NoVarAttribute},
    {385, MessageAttribute},
};
static_assert(ActionEntriesValid(kMemberActions, ActionGroup::Member),
              "each entry a rule of this group (kActionGroupRanges), in ascending order");

}  // namespace

std::span<const RuleActionEntry> MemberActions() { return kMemberActions; }
