// Operand actions (rules 210-288, 292-297): subscripts, work-area aliases,
// message sends, literals, code blocks, array literals, argument lists,
// by-reference arguments, parameters and names.
//
// The pass-through rules (225, 228, 232, 233, 238, 256, 259, 263, 266, 273,
// 283, 284, 292) have no entry: the engine's preset $$ = $1 is their action.
#include <cctype>

#include "component/component_model.h"
#include "lexer/scanner.h"
#include "parser/action_support.h"

// Defined with the expression actions (expression_actions.cpp).
namespace expression_builders {
uintptr_t MacroNode(const LData &list);
void CallWithoutArguments(LData &yyval, LData *rhs);
void CallWithArguments(LData &yyval, LData *rhs);
void InlineIf(LData &yyval, LData *rhs);
}  // namespace expression_builders

using namespace actions;
using namespace expression_builders;

namespace {

constexpr uint32_t kLiteralFlag = 0x10000;       // a literal constant
constexpr uint32_t kSuperSendFlag = 0x04000000;  // a message sent to super

// $$ = $k, all five words.
template <int K>
void Copy(LData &yyval, LData *rhs)
{
    yyval = rhs[K];
}

// Rules 258, 262, 282: an empty list or operand is a NIL at line 0. The value the engine presets
// for an empty rule is a stale stack entry, so the result takes the
// position of the last scanned token instead; a node built from it (the
// array of "{, 1}", the NIL of "f(,)", a folded inline IF's empty branch)
// then stands where the parse is.
void EmptyNil(LData &yyval, LData *)
{
    yyval = LData{SnodeNil(G(), 0), 0, yylval.line, yylval.streamLine, 0};
}

// Rules 255, 257, 260, 264, 274, 285: list [","|"["] item, the item (with
// its own chain) appended to the list's next chain; so a[i][j] chains as
// a[i, j].
void AppendItem(LData &, LData *rhs) { SnodeAppendNext(G(), rhs[1].value, rhs[3].value); }

// ---- Subscripts ---------------------------------------------------------

// Rules 210, 211: primary / postfix_expr subscripts; the subscripts hang on
// the base's next link.
void Subscripted(LData &yyval, LData *rhs)
{
    uint32_t n = Snode(G(), NK_SUBSCRIPT, rhs[1]);
    SnodeSetLeft(G(), n, rhs[1].value);
    SnodeSetNext(G(), rhs[1].value, rhs[2].value);
    SetNode(yyval, n);
}

// ---- Aliases ------------------------------------------------------------

// The scanner stops looking up keywords after an alias arrow; a completed
// alias expression turns the lookup back on.
void KeywordsBackOn() { ScannerSetKeywordsEnabled(1); }

uint32_t AliasNode(const LData &pos, uintptr_t alias, uintptr_t name)
{
    KeywordsBackOn();
    uint32_t n = Snode(G(), NK_ALIAS, pos);
    SnodeSetLeftRight(G(), n, alias, name);
    return n;
}

bool IsMemvarAlias(uintptr_t alias)
{
    if (!IsKind(alias, NK_IDENTIFIER))
        return false;
    const char *name = Text(Node(alias).data);
    return SameNoCase(name, "MEMVAR") || SameNoCase(name, "M");
}

// Rule 212: alias_name ARROW aliased_name.
void Alias(LData &yyval, LData *rhs) { SetNode(yyval, AliasNode(rhs[1], rhs[1].value, rhs[3].value)); }

// Rules 213, 214: FIELD_ALIAS / MEMVAR_ALIAS aliased_name. Rules 216, 217:
// FIELD_ALIAS (MEMVAR_ALIAS | FIELD_ALIAS) aliased_name, where the second
// alias keyword decides.
template <const char *Name, int Field>
void KeywordAlias(LData &yyval, LData *rhs)
{
    char *name = PoolText(Name);
    uint32_t n = AliasNode(rhs[1], 0, rhs[Field].value);
    SnodeSetLeft(G(), n, SnodeIdentifier(G(), name, rhs[1]));
    SetNode(yyval, n);
}
constexpr char kField[] = "FIELD";
constexpr char kMemvar[] = "MEMVAR";

// Rule 215: FIELD_ALIAS alias_name ARROW aliased_name; the leading FIELD->
// adds nothing.
void FieldPrefixedAlias(LData &yyval, LData *rhs)
{
    SetNode(yyval, AliasNode(rhs[1], rhs[2].value, rhs[4].value));
}

// Rule 218: the mark before the list of alias->( list ) is read.
void AliasListMark(LData &, LData *) { KeywordsBackOn(); }

void ReportMemvarList(int line) { ErrorAtLine(MSG_MEMVAR_ALIAS_LIST, line, 0); }

// Rule 219: alias_name ARROW "(" alias_call_mark expression_list ")".
void AliasList(LData &yyval, LData *rhs)
{
    KeywordsBackOn();
    if (IsMemvarAlias(rhs[1].value))
        ReportMemvarList(rhs[1].line);
    uint32_t n = Snode(G(), NK_ALIAS_LIST, rhs[1]);
    SnodeSetLeft(G(), n, rhs[1].value);
    SnodeSetRight(G(), n, rhs[5].value);
    SetNode(yyval, n);
}

// Rule 220: MEMVAR_ALIAS "(" expression_list ")" is an error and builds
// nothing. The result is a NIL at the alias, so that whatever uses the
// operand finds a harmless node rather than the token's value.
void MemvarAliasList(LData &yyval, LData *rhs)
{
    KeywordsBackOn();
    ReportMemvarList(rhs[1].line);
    SetNode(yyval, SnodeNil(G(), rhs[1]));
}

// Rule 221: alias_name -> identifier. The letters A to L name work areas 1
// to 12 ("M" is MEMVAR and stays a name).
void AliasIdentifier(LData &yyval, LData *rhs)
{
    if (!IsKind(rhs[1].value, NK_IDENTIFIER))
        return;
    const char *name = Text(Node(rhs[1].value).data);
    if (!name || !std::isalpha(static_cast<unsigned char>(name[0])) || name[1] != '\0')
        return;
    int letter = std::toupper(static_cast<unsigned char>(name[0]));
    if (letter >= 'A' && letter <= 'L')
        SetNode(yyval, SnodeInteger(G(), letter - 64, rhs[1]));
}

// Rule 222: alias_name -> INTEGER, a work-area number.
void AliasNumber(LData &yyval, LData *rhs)
{
    int number = static_cast<int32_t>(rhs[1].value);
    if (number < 0 || number > 9999)
        ErrorAtLine(MSG_BAD_WORKAREA_NUMBER, rhs[1].line, 1);
    SetNode(yyval, SnodeInteger(G(), number, rhs[1]));
}

// Rules 224, 226: "&" "(" expression_list ")" as alias or aliased name.
void AliasMacro(LData &yyval, LData *rhs) { SetNode(yyval, MacroNode(rhs[3])); }

// ---- Message sends ------------------------------------------------------

// Rule 227: send_receiver -> ":", the first colon of "::": the receiver is
// SELF at the current file position.
void SelfReceiver(LData &yyval, LData *)
{
    uint32_t self = SnodeIdentifier(G(), PoolText("SELF"), FinfoLine());
    Node(self).streamLine = FinfoStreamLine();
    SetNode(yyval, self);
}

// Rules 235-237: ":" aliased_name [EMPTY_PARENS | "(" argument_list ")"].
uint32_t Message(uint32_t m, uintptr_t name)
{
    SnodeSetRight(G(), m, name);
    return m;
}
void SendVariable(LData &yyval, LData *rhs)
{
    SetNode(yyval, Message(SnodeSendVar(G(), rhs[2]), rhs[2].value));
}
void SendMethod(LData &yyval, LData *rhs)
{
    SetNode(yyval, Message(SnodeSendMeth(G(), rhs[2]), rhs[2].value));
}
void SendMethodWithArguments(LData &yyval, LData *rhs)
{
    uint32_t m = Message(SnodeSendMeth(G(), rhs[2]), rhs[2].value);
    SnodeSetNext(G(), rhs[2].value, rhs[4].value);
    SetNode(yyval, m);
}

// Rule 239: send_chain send_suffix. The chain is its last message; each
// message's left link is the one before it.
void SendChain(LData &yyval, LData *rhs)
{
    SnodeSetLeft(G(), rhs[2].value, rhs[1].value);
    yyval = rhs[2];
}

// Inside a method, super:msg sends to SELF with the last message flagged.
void MarkSuperSend(uintptr_t receiver, uintptr_t last)
{
    if (!parse.inMethod || !IsKind(receiver, NK_IDENTIFIER))
        return;
    if (!IsKind(last, NK_SEND_VAR) && !IsKind(last, NK_SEND_METHOD))
        return;
    if (!SameNoCase(Text(Node(receiver).data), "super"))
        return;
    Node(receiver).data = reinterpret_cast<uintptr_t>(PoolText("SELF"));
    Node(last).flags |= kSuperSendFlag;
}

// Rule 240: send_receiver send_chain; the receiver goes on the left link of
// the first message.
void SendExpression(LData &yyval, LData *rhs)
{
    uint32_t e = Snode(G(), NK_SEND, rhs[1]);
    Node(e).data = rhs[2].value;
    SnodeAppendLeft(G(), rhs[2].value, rhs[1].value);
    SnodeChainsDone(G(), rhs[2].value);
    MarkSuperSend(rhs[1].value, rhs[2].value);
    SetNode(yyval, e);
}

// ---- Literals, parentheses, code blocks, arrays -------------------------

void MarkLiteral(LData &yyval, uint32_t n)
{
    Node(n).flags = kLiteralFlag;
    SetNode(yyval, n);
}

// Rules 241-245: INTEGER, LOGICAL, NIL, REAL, STRING.
void IntegerLiteral(LData &yyval, LData *rhs)
{
    MarkLiteral(yyval, SnodeInteger(G(), static_cast<int32_t>(rhs[1].value), rhs[1]));
}
void LogicalLiteral(LData &yyval, LData *rhs)
{
    MarkLiteral(yyval, SnodeBoolean(G(), static_cast<int>(rhs[1].value), rhs[1]));
}
void NilLiteral(LData &yyval, LData *rhs) { MarkLiteral(yyval, SnodeNil(G(), rhs[1])); }
void RealLiteral(LData &yyval, LData *rhs)
{
    MarkLiteral(yyval, SnodeReal(G(), reinterpret_cast<REAL64 *>(rhs[1].value), rhs[1]));
}
void StringLiteral(LData &yyval, LData *rhs) { MarkLiteral(yyval, SnodeString(G(), Text(rhs[1]), rhs[1])); }

// Rule 246: MACRO_STRING, expanded when the program runs: no literal flag.
void MacroStringLiteral(LData &yyval, LData *rhs) { SetNode(yyval, SnodeMacroString(G(), Text(rhs[1]), rhs[1])); }

// Rule 247: "(" expression_list ")". One expression is unwrapped (keeping
// the position of "("); a longer list stays, to be evaluated in order.
void Parenthesised(LData &yyval, LData *rhs)
{
    const SNODE &first = Node(rhs[2].value);
    if (first.left == 0)
        SetNode(yyval, first.data);
    else
        yyval = rhs[2];
}

// A code block at pos: its own source text from "{" through "}" (the
// closing brace is the last token scanned), parameters on left, body
// expressions on right.
void CodeBlock(LData &yyval, const LData &opener, const LData &pos, uintptr_t params, uintptr_t body)
{
    char *source = CodeBlockSource(Text(opener));
    uint32_t n = Snode(G(), NK_CODEBLOCK, pos);
    Node(n).data = reinterpret_cast<uintptr_t>(source);
    SnodeSetLeft(G(), n, params);
    SnodeSetRight(G(), n, body);
    SetNode(yyval, n);
}

// Rule 248: BLOCK_PARAMS name_list "|" subscript_list "}".
void BlockWithParameters(LData &yyval, LData *rhs) { CodeBlock(yyval, rhs[1], rhs[2], rhs[2].value, rhs[4].value); }

// Rule 249: BLOCK_NOPARAMS subscript_list "}".
void BlockWithoutParameters(LData &yyval, LData *rhs) { CodeBlock(yyval, rhs[1], rhs[2], 0, rhs[2].value); }

// Rule 250: "{" array_elements "}".
void ArrayLiteral(LData &yyval, LData *rhs)
{
    uint32_t n = Snode(G(), NK_ARRAY, rhs[2]);
    SnodeSetLeft(G(), n, rhs[2].value);
    SetNode(yyval, n);
}

// Rule 251: EMPTY_ARRAY, an array without elements.
void EmptyArray(LData &yyval, LData *) { SetNode(yyval, Snode(G(), NK_ARRAY, yylval.line)); }

// Rule 261: array_elements "," with no element after the comma.
void ArrayHole(LData &, LData *rhs) { SnodeAppendNext(G(), rhs[1].value, SnodeNil(G(), run.currentLine)); }

// ---- Arguments ----------------------------------------------------------

// Rules 265, 275: argument_list "," with no argument after the comma: a NIL
// at the list's start.
void SkippedArgument(LData &, LData *rhs) { SnodeAppendNext(G(), rhs[1].value, SnodeNil(G(), rhs[1])); }

uint32_t ByReference(const LData &pos, uintptr_t variable)
{
    uint32_t n = Snode(G(), NK_BYREF, pos);
    SnodeSetLeft(G(), n, variable);
    return n;
}

// Rules 267, 277: "@" IDENTIFIER. Rules 268, 278: "@" MACRO_IDENTIFIER.
void ReferenceToName(LData &yyval, LData *rhs)
{
    uint32_t n = Snode(G(), NK_BYREF, rhs[2]);
    SnodeSetLeft(G(), n, SnodeIdentifier(G(), Text(rhs[2]), rhs[2]));
    SetNode(yyval, n);
}
void ReferenceToMacroName(LData &yyval, LData *rhs)
{
    uint32_t n = Snode(G(), NK_BYREF, rhs[2]);
    SnodeSetLeft(G(), n, SnodeMacroVar(G(), Text(rhs[2]), rhs[2]));
    SetNode(yyval, n);
}

// Rules 269-271, 279-281: "@" alias_expr / indexed_expr / send_expr.
void ReferenceToOperand(LData &yyval, LData *rhs) { SetNode(yyval, ByReference(rhs[2], rhs[2].value)); }

// Rule 272: argument -> PARAMLIST.
void ParamList(LData &yyval, LData *rhs) { SetNode(yyval, Snode(G(), NK_PARAMLIST, rhs[1])); }

// What DO ... WITH passes by reference without "@": variables, subscripts,
// MEMVAR aliases and instance variables.
bool IsDoVariable(uintptr_t n)
{
    switch (KindOf(n)) {
    case NK_IDENTIFIER:
    case NK_MACRO_VAR:
    case NK_SUBSCRIPT:
        return true;
    case NK_ALIAS:
        return IsMemvarAlias(Node(n).left);
    case NK_SEND:
        return IsKind(Node(n).data, NK_SEND_VAR);
    default:
        return false;
    }
}

// Rule 276: do_argument -> assign_expr.
void DoArgument(LData &yyval, LData *rhs)
{
    if (IsDoVariable(rhs[1].value))
        SetNode(yyval, ByReference(rhs[1], rhs[1].value));
}

// ---- Parameters and names -----------------------------------------------

uint32_t NameNode(const LData &name) { return SnodeIdentifier(G(), Text(name), name); }

// Rule 286: parameter -> IDENTIFIER; rule 296: name_list -> name.
void Name(LData &yyval, LData *rhs) { SetNode(yyval, NameNode(rhs[1])); }

// Rule 287: IDENTIFIER AS IDENTIFIER.
void TypedParameter(LData &yyval, LData *rhs)
{
    uint32_t n = NameNode(rhs[1]);
    AddTypedParameter(nullptr, &rhs[1], &rhs[3]);  // reads the name in $1
    SetNode(yyval, n);
}

// Rule 288: IDENTIFIER IDENTIFIER AS IDENTIFIER, a prefix (REF) before the
// name; the component model checks the prefix.
void PrefixedTypedParameter(LData &yyval, LData *rhs)
{
    uint32_t n = NameNode(rhs[2]);
    AddTypedParameter(&rhs[1], &rhs[2], &rhs[4]);  // reads the prefix in $1
    SetNode(yyval, n);
}

// Rules 293-295: the keywords FIELD, EVENT, HANDLER used as names, in
// capitals however they were written.
template <const char *Word>
void KeywordName(LData &yyval, LData *)
{
    yyval.value = reinterpret_cast<uintptr_t>(PoolText(Word));
}
constexpr char kEvent[] = "EVENT";
constexpr char kHandler[] = "HANDLER";

// Rule 297: name_list "," name.
void NameListAppend(LData &, LData *rhs) { SnodeAppendNext(G(), rhs[1].value, NameNode(rhs[3])); }

// Rules 252, 253: IDENTIFIER, MACRO_IDENTIFIER.
void Identifier(LData &yyval, LData *rhs) { SetNode(yyval, SnodeIdentifier(G(), Text(rhs[1]), rhs[1])); }
void MacroIdentifier(LData &yyval, LData *rhs) { SetNode(yyval, SnodeMacroVar(G(), Text(rhs[1]), rhs[1])); }

constexpr RuleActionEntry kOperandActions[] = {
    {210, Subscripted},
    {211, Subscripted},
    {212, Alias},
    {213, KeywordAlias<kField, 2>},
    {214, KeywordAlias<kMemvar, 2>},
    {215, FieldPrefixedAlias},
    {216, KeywordAlias<kMemvar, 3>},
    {217, KeywordAlias<kField, 3>},
    {218, AliasListMark},
    {219, AliasList},
    {220, MemvarAliasList},
    {221, AliasIdentifier},
    {222, AliasNumber},
    {223, Copy<2>},
    {224, AliasMacro},
    {226, AliasMacro},
    {227, SelfReceiver},
    {229, CallWithoutArguments},
    {230, CallWithArguments},
    {231, InlineIf},
    {234, Copy<2>},
    {235, SendVariable},
    {236, SendMethod},
    {237, SendMethodWithArguments},
    {239, SendChain},
    {240, SendExpression},
    {241, IntegerLiteral},
    {242, LogicalLiteral},
    {243, NilLiteral},
    {244, RealLiteral},
    {245, StringLiteral},
    {246, MacroStringLiteral},
    {247, Parenthesised},
    {248, BlockWithParameters},
    {249, BlockWithoutParameters},
    {250, ArrayLiteral},
    {251, EmptyArray},
    {252, Identifier},
    {253, MacroIdentifier},
    {254, Copy<2>},
    {255, AppendItem},
    {257, AppendItem},
    {258, EmptyNil},
    {260, AppendItem},
    {261, ArrayHole},
    {262, EmptyNil},
    {264, AppendItem},
    {265, SkippedArgument},
    {267, ReferenceToName},
    {268, ReferenceToMacroName},
    {269, ReferenceToOperand},
    {270, ReferenceToOperand},
    {271, ReferenceToOperand},
    {272, ParamList},
    {274, AppendItem},
    {275, SkippedArgument},
    {276, DoArgument},
    {277, ReferenceToName},
    {278, ReferenceToMacroName},
    {279, ReferenceToOperand},
    {280, ReferenceToOperand},
    {281, ReferenceToOperand},
    {282, EmptyNil},
    {285, AppendItem},
    {286, Name},
    {287, TypedParameter},
    {288, PrefixedTypedParameter},
    {293, KeywordName<kField>},
    {294, KeywordName<kEvent>},
    {295, KeywordName<kHandler>},
    {296, Name},
    {297, NameListAppend},
};
static_assert(ActionEntriesValid(kOperandActions, ActionGroup::Operand),
              "each entry a rule of this group (kActionGroupRanges), in ascending order");

}  // namespace

std::span<const RuleActionEntry> OperandActions() { return kOperandActions; }
