// Expression actions (rules 132-209): assignments, the binary and unary
// operators, increment and decrement, macro expressions, calls and the
// inline IF.
//
// The pass-through rules (134, 136, 139-145, 147, 149, 151, 153, 154, 156,
// 159, 160, 162, 165, 167-170, 172, 173, 188, 199, 204, 207) have no entry:
// the engine's preset $$ = $1 is their action. Operator tokens already carry
// their token number as the operator code.
#include "parser/action_support.h"

using namespace actions;

namespace {

// A call of callee at pos (kind 21, left = the callee).
uintptr_t CallNode(const LData &pos, uintptr_t callee)
{
    uint32_t c = Snode(G(), NK_CALL, pos);
    SnodeSetLeft(G(), c, callee);
    return c;
}

}  // namespace

// Builders the operand actions share (rules 224, 226, 229-231).
namespace expression_builders {

// A macro node &( list ): kind 9 at the list's position, data = the list.
uintptr_t MacroNode(const LData &list)
{
    uint32_t m = Snode(G(), NK_MACRO_EXPR, list);
    Node(m).data = list.value;
    return m;
}

// Rules 191, 202 and 229: callee EMPTY_PARENS.
void CallWithoutArguments(LData &yyval, LData *rhs) { SetNode(yyval, CallNode(rhs[1], rhs[1].value)); }

// Rules 192, 203 and 230: callee "(" argument_list ")"; the arguments hang
// on the callee's next link, not on the call.
void CallWithArguments(LData &yyval, LData *rhs)
{
    uintptr_t c = CallNode(rhs[1], rhs[1].value);
    SnodeSetNext(G(), rhs[1].value, rhs[3].value);
    SetNode(yyval, c);
}

// Rules 193 and 231: IF "(" expression "," opt_expr "," opt_expr ")". A
// logical constant as the condition chooses its branch here and now.
void InlineIf(LData &yyval, LData *rhs)
{
    uintptr_t condition = Node(rhs[3].value).data;
    if (IsKind(condition, NK_LOGICAL)) {
        yyval = Node(condition).data ? rhs[5] : rhs[7];
        return;
    }
    uint32_t n = Snode(G(), NK_INLINE_IF, rhs[1]);
    Node(n).data = rhs[3].value;
    SnodeSetLeftRight(G(), n, rhs[5].value, rhs[7].value);
    SetNode(yyval, n);
}

}  // namespace expression_builders

using namespace expression_builders;

namespace {

// Rule 132: unary_expr EQ assign_expr, an assignment statement written with
// "=". The operator stands where the assigned-to operand does.
void AssignmentStatement(LData &yyval, LData *rhs)
{
    uint32_t op = SnodeOperator(G(), OP_ASSIGN, rhs[1]);
    SnodeSetLeftRight(G(), op, rhs[1].value, rhs[3].value);
    SetNode(yyval, SnodeExpression(G(), op, rhs[1]));
}

// Rule 133: expression -> assign_expr. Every complete expression is one
// expression node.
void WholeExpression(LData &yyval, LData *rhs) { SetNode(yyval, SnodeExpression(G(), rhs[1].value, rhs[1])); }

// Rule 135: expression_list "," expression; the list is its first
// expression, the others on its left chain.
void ExpressionListAppend(LData &, LData *rhs) { SnodeAppendLeft(G(), rhs[1].value, rhs[3].value); }

// Rule 137: unary_expr assign_op assign_expr, positioned at the operator.
void AssignInExpression(LData &yyval, LData *rhs)
{
    uint32_t op = SnodeOperator(G(), static_cast<int>(rhs[2].value), rhs[2]);
    SnodeSetLeftRight(G(), op, rhs[1].value, rhs[3].value);
    SetNode(yyval, op);
}

// Rules 138, 155, 157, 158, 161, 185-187: an operator whose code is not
// its token's value.
template <int Code>
void OperatorCode(LData &yyval, LData *)
{
    yyval.value = Code;
}

// Rules 146, 148, 152, 166, 171: left operator right, the code in $2.
void BinaryByOperator(LData &yyval, LData *rhs)
{
    SetNode(yyval, BuildBinaryOperation(G(), static_cast<int>(rhs[2].value), rhs[1].value, rhs[3].value));
}

// Rules 163, 164: additive "+" and "-".
template <int Code>
void BinaryFixed(LData &yyval, LData *rhs)
{
    SetNode(yyval, BuildBinaryOperation(G(), Code, rhs[1].value, rhs[3].value));
}

// Rule 150: NOT not_expr.
void Negation(LData &yyval, LData *rhs)
{
    SetNode(yyval, BuildUnaryOperation(G(), static_cast<int>(rhs[1].value), rhs[2].value));
}

// Rule 184: sign_op unary_expr. A "+" leaves no trace; a "#" marks the
// operand itself.
void SignedOperand(LData &yyval, LData *rhs)
{
    switch (rhs[1].value) {
    case OP_UNARY_MINUS:
        SetNode(yyval, BuildUnaryOperation(G(), OP_UNARY_MINUS, rhs[2].value));
        break;
    case OP_UNARY_HASH:
        yyval = rhs[2];
        Node(rhs[2].value).kind = NK_HASH_OPERAND;
        break;
    default:  // OP_UNARY_PLUS
        yyval = rhs[2];
        break;
    }
}

// Increment and decrement modes, stored in the operand's flags word.
enum StepMode : uint32_t { kPreIncrement = 1, kPreDecrement = 2, kPostIncrement = 4, kPostDecrement = 8 };

// Rules 174-177, 180-183: INCREMENT / DECREMENT before an operand.
template <uint32_t Mode>
void PrefixStep(LData &yyval, LData *rhs)
{
    yyval = rhs[2];
    Node(rhs[2].value).flags = Mode;
}

// Rules 189, 190, 200, 201, 205, 206, 208, 209: the step after an operand
// ($$ is already $1).
template <uint32_t Mode>
void PostfixStep(LData &, LData *rhs)
{
    Node(rhs[1].value).flags = Mode;
}

// Rule 194: "&" "(" expression_list ")".
void Macro(LData &yyval, LData *rhs) { SetNode(yyval, MacroNode(rhs[3])); }

// Rules 178, 179 (list in $4) and 195, 196 (list in $3): a new macro node
// carrying the step.
template <int List, uint32_t Mode>
void MacroStep(LData &yyval, LData *rhs)
{
    uintptr_t m = MacroNode(rhs[List]);
    Node(m).flags = Mode;
    SetNode(yyval, m);
}

// Rule 197: "&" "(" expression_list ")" EMPTY_PARENS.
void MacroCall(LData &yyval, LData *rhs) { SetNode(yyval, CallNode(rhs[1], MacroNode(rhs[3]))); }

// Rule 198: "&" "(" expression_list ")" "(" argument_list ")".
void MacroCallWithArguments(LData &yyval, LData *rhs)
{
    uintptr_t m = MacroNode(rhs[3]);
    SnodeSetNext(G(), m, rhs[6].value);
    SetNode(yyval, CallNode(rhs[1], m));
}

constexpr RuleActionEntry kExpressionActions[] = {
    {132, AssignmentStatement},
    {133, WholeExpression},
    {135, ExpressionListAppend},
    {137, AssignInExpression},
    {138, OperatorCode<OP_ASSIGN>},
    {146, BinaryByOperator},
    {148, BinaryByOperator},
    {150, Negation},
    {152, BinaryByOperator},
    {155, OperatorCode<NE>},  // "#" compares as "<>"
    {157, OperatorCode<'<'>},
    {158, OperatorCode<'>'>},
    {161, OperatorCode<'$'>},  // .IN. contains as "$"
    {163, BinaryFixed<'+'>},
    {164, BinaryFixed<'-'>},
    {166, BinaryByOperator},
    {171, BinaryByOperator},
    {174, PrefixStep<kPreIncrement>},
    {175, PrefixStep<kPreDecrement>},
    {176, PrefixStep<kPreIncrement>},
    {177, PrefixStep<kPreDecrement>},
    {178, MacroStep<4, kPreIncrement>},
    {179, MacroStep<4, kPreDecrement>},
    {180, PrefixStep<kPreIncrement>},
    {181, PrefixStep<kPreDecrement>},
    {182, PrefixStep<kPreIncrement>},
    {183, PrefixStep<kPreDecrement>},
    {184, SignedOperand},
    {185, OperatorCode<OP_UNARY_PLUS>},
    {186, OperatorCode<OP_UNARY_MINUS>},
    {187, OperatorCode<OP_UNARY_HASH>},
    {189, PostfixStep<kPostIncrement>},
    {190, PostfixStep<kPostDecrement>},
    {191, CallWithoutArguments},
    {192, CallWithArguments},
    {193, InlineIf},
    {194, Macro},
    {195, MacroStep<3, kPostIncrement>},
    {196, MacroStep<3, kPostDecrement>},
    {197, MacroCall},
    {198, MacroCallWithArguments},
    {200, PostfixStep<kPostIncrement>},
    {201, PostfixStep<kPostDecrement>},
    {202, CallWithoutArguments},
    {203, CallWithArguments},
    {205, PostfixStep<kPostIncrement>},
    {206, PostfixStep<kPostDecrement>},
    {208, PostfixStep<kPostIncrement>},
    {209, PostfixStep<kPostDecrement>},
};
static_assert(ActionEntriesValid(kExpressionActions, ActionGroup::Expression),
              "each entry a rule of this group (kActionGroupRanges), in ascending order");

}  // namespace

std::span<const RuleActionEntry> ExpressionActions() { return kExpressionActions; }
