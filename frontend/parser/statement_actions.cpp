// Statement actions: statement lists, IF and DO CASE chains, loops, DO
// calls, sequences, and the checks of RETURN, LOOP and EXIT.
#include "lexer/scanner.h"
#include "parser/action_support.h"
#include "parser/routine_support.h"
#include "parser/syntax_error.h"

using namespace actions;

namespace {

// A loop's body: a finished chain, whose tail the graph need not keep.
void SetLoopBody(SLOOP *loop, uintptr_t body)
{
    loop->body = static_cast<uint32_t>(body);
    SnodeChainsDone(G(), loop->body);
}

// kRecoverUsingFlag goes on the identifier node of RECOVER USING and kTryFlag on the sequence node
// itself. The other two are flags of a cloned loop variable that turn it into ++v or --v.
constexpr uint32_t kRecoverUsingFlag = 0x10;
constexpr uint32_t kTryFlag = 0x8000;
constexpr uint32_t kPreIncrement = 1;
constexpr uint32_t kPreDecrement = 2;

// Option 15 with bit 0x100: an empty statement heads ELSE and OTHERWISE.
bool BranchMarkers() { return OptionIsSet(15) && (OptionGetInt(15) & 0x100); }

// The statements of an ELSE or OTHERWISE branch, behind a marker when asked.
uintptr_t Branch(const LData &position, uintptr_t statements)
{
    // With the option on, the marker is returned even when statements is 0, so an empty ELSE still
    // leaves a node in the tree. With it off, the chain passes through unchanged.
    if (!BranchMarkers())
        return statements;
    uint32_t m = Snode(G(), NK_MARKER, position);
    SnodeSetNext(G(), m, statements);
    return m;
}

// IF, ELSEIF and CASE share this node: the condition sits in data, the caller puts the statements
// on the right, and the next alternative goes on the left.
uint32_t Condition(const LData &keyword, uintptr_t condition)
{
    uint32_t n = Snode(G(), NK_IF, keyword);
    Node(n).data = condition;
    return n;
}

void Copy2(LData &yyval, LData *rhs) { yyval = rhs[2]; }

// --- Statement lists and simple statements ------------------------------

void AppendStatement(LData &yyval, LData *rhs) { AppendToList(yyval, rhs[1].value, rhs[2].value); }  // 64

void LoopStatement(LData &yyval, LData *rhs)  // 74: loop_mark loop_statement eol
{
    yyval = rhs[2];
    // Undoes the increment LoopMark made when the loop began. The two must stay paired, or LOOP
    // and EXIT would be checked against the wrong depth.
    --parse.loopDepth;
}

// Reports the error and leaves 0 as the statement's value. BareName calls it too and then adds its
// note, so the error comes before the note.
void SignedBareName(LData &yyval, LData *rhs)  // 81
{
    ErrorAtLine(MSG_BARE_NAME_STATEMENT, rhs[1].line, 1);
    SetNode(yyval, 0);
}

// 80: the name may be a misspelt keyword that stands alone (ENDFI) or a
// command of the full preprocessor (SKIP); a note says so. ($$ is the slot
// of $1: the name is read before it is set.)
void BareName(LData &yyval, LData *rhs)
{
    const LData name = rhs[1];
    SignedBareName(yyval, rhs);
    if (IsKind(name.value, NK_IDENTIFIER))
        NoteStatementWord(Text(Node(name.value).data), name.line, TokenColumn(name), StatementRest::Alone);
}

// Valid only inside a method; elsewhere it is reported like any bare name and yields 0.
void SuperStatement(LData &yyval, LData *rhs)  // 84: a call of __SUPER
{
    if (!parse.inMethod) {
        ErrorAtLine(MSG_BARE_NAME_STATEMENT, rhs[1].line, 1);
        SetNode(yyval, 0);
        return;
    }
    uint32_t id = SnodeIdentifier(G(), PoolText("__SUPER"), FinfoLine());
    // The identifier is built from a line number instead of a token's position, so its stream line
    // has to be filled in by hand.
    Node(id).streamLine = FinfoStreamLine();
    uint32_t call = Snode(G(), NK_CALL, rhs[1]);
    SnodeSetLeft(G(), call, id);
    SetNode(yyval, call);
}

void ErrorStatement(LData &yyval, LData *) { SetNode(yyval, 0); }  // 85

// --- Marks --------------------------------------------------------------

void LoopMark(LData &, LData *)  // 73
{
    // The new level's flag is cleared before the depth goes up, and the enclosing level's flag is
    // left as it is. For a loop inside a sequence at depth 0, flag 0 stays 1 and flag 1 becomes 0,
    // so an EXIT in that loop is accepted.
    SequenceFlag(parse.loopDepth + 1) = 0;
    ++parse.loopDepth;
}

// The flag is 1 from the start of a sequence's body until RECOVER or the end of the sequence, and
// it belongs to the current loop depth. RETURN, LOOP and EXIT look it up through InSequence.
void SequenceMark(LData &, LData *) { SequenceFlag(parse.loopDepth) = 1; }  // 76
void RecoverMark(LData &, LData *) { SequenceFlag(parse.loopDepth) = 0; }   // 120, 122, 124

// --- IF and DO CASE -----------------------------------------------------

void If(LData &yyval, LData *rhs)  // 88
{
    uint32_t n = Condition(rhs[1], rhs[2].value);
    // Left is 0 because there is no alternative; right holds the statements to run when the
    // condition is true.
    SnodeSetLeftRight(G(), n, 0, rhs[4].value);
    SetNode(yyval, n);
}

void IfElse(LData &yyval, LData *rhs)  // 89
{
    uint32_t n = Condition(rhs[1], rhs[2].value);
    SnodeSetLeftRight(G(), n, Branch(rhs[7], rhs[7].value), rhs[4].value);
    SetNode(yyval, n);
}

void IfElseIf(LData &yyval, LData *rhs)  // 90
{
    uint32_t n = Condition(rhs[1], rhs[2].value);
    // $5 is the first ELSEIF node; later ones hang from it along the left links, as AppendClause
    // builds them.
    SnodeSetLeftRight(G(), n, rhs[5].value, rhs[4].value);
    SetNode(yyval, n);
}

void IfElseIfElse(LData &yyval, LData *rhs)  // 91
{
    uint32_t n = Condition(rhs[1], rhs[2].value);
    SnodeSetLeftRight(G(), n, rhs[5].value, rhs[4].value);
    // The ELSE branch goes to the end of the left chain, behind the last ELSEIF. For IF a, ELSEIF
    // b, ELSE s, the IF has b's node on its left and b's node has s on its left.
    SnodeAppendLeft(G(), rhs[5].value, Branch(rhs[7], rhs[8].value));
    SetNode(yyval, n);
}

// Sets no value: $$ keeps $1, the first clause, so the head of the chain stays the same however
// many clauses are added.
void AppendClause(LData &, LData *rhs) { SnodeAppendLeft(G(), rhs[1].value, rhs[2].value); }  // 105, 108

void Clause(LData &yyval, LData *rhs)  // 106, 109: ELSEIF / CASE expression eol statements
{
    uint32_t n = Condition(rhs[1], rhs[2].value);
    SnodeSetRight(G(), n, rhs[4].value);
    SetNode(yyval, n);
}

// DO CASE has no node of its own. Its value is the first CASE's node, with the OTHERWISE
// statements at the end of the left chain, so it has the shape of an IF with ELSEIFs.
void CaseOtherwise(LData &yyval, LData *rhs)  // 95
{
    SnodeAppendLeft(G(), rhs[4].value, Branch(rhs[7], rhs[7].value));
    yyval = rhs[4];
}

// 93, 94, 96, 97: statements between DO CASE and the first CASE.
void StrayCaseStatements(const LData &doKeyword) { ErrorAtLine(MSG_STATEMENTS_BEFORE_CASE, doKeyword.line, 0); }

// With no CASE clause there is nothing to build, so after the error the value is 0.
void CaseStatementsOnly(LData &yyval, LData *rhs)  // 93, 96
{
    StrayCaseStatements(rhs[1]);
    SetNode(yyval, 0);
}

// The stray statements are dropped after the error, and the clauses are kept as the value so that
// the parse goes on with a usable tree.
void CaseStatementsClauses(LData &yyval, LData *rhs)  // 94
{
    StrayCaseStatements(rhs[1]);
    yyval = rhs[5];
}

void CaseStatementsClausesOtherwise(LData &yyval, LData *rhs)  // 97
{
    StrayCaseStatements(rhs[1]);
    SnodeAppendLeft(G(), rhs[5].value, rhs[8].value);
    yyval = rhs[5];
}

void CaseClausesOnly(LData &yyval, LData *rhs) { yyval = rhs[4]; }  // 92

// --- Loops --------------------------------------------------------------

void While(LData &yyval, LData *rhs)  // 110
{
    uint32_t w = SnodeWhile(G(), rhs[1]);
    // A loop node's data holds the address of its SLOOP record, and the condition and body are
    // stored there instead of in left and right.
    auto *loop = reinterpret_cast<SLOOP *>(Node(w).data);
    loop->cond = static_cast<uint32_t>(rhs[2].value);
    SetLoopBody(loop, rhs[4].value);
    SetNode(yyval, w);
}

// A copy of the loop variable's node, so each use occurs once in the graph.
uint32_t Clone(uintptr_t v, const LData &position, uint32_t flags = 0)
{
    // The copy is shallow: data and the links are shared with v. Flags are not taken over but set
    // from the argument, so by default the copy has none. A KindOf of 0xFFFF makes the copy an
    // identifier.
    uint32_t c = Snode(G(), KindOf(v) == 0xFFFFu ? NK_IDENTIFIER : static_cast<int>(KindOf(v)), position);
    SNODE &from = Node(v);
    SNODE &to = Node(c);
    to.data = from.data;
    to.data2 = from.data2;
    to.next = from.next;
    to.left = from.left;
    to.right = from.right;
    to.dataClass = from.dataClass;
    to.flags = flags;
    return c;
}

// v op limit, as an operator node.
uint32_t Compare(int op, uintptr_t v, const LData &start, const LData &limit)
{
    // Takes v itself as the left operand, while the initial assignment and the step work on clones
    // of it.
    uint32_t t = SnodeOperator(G(), op, start);
    SnodeSetLeftRight(G(), t, v, limit.value);
    return t;
}

// v += step
uint32_t AddStep(uintptr_t v, const LData &variable, const LData &limit, uintptr_t step)
{
    // The step is added whatever its sign, so a negative one counts down: STEP -2 becomes v += -2,
    // with no separate subtraction.
    uint32_t p = SnodeOperator(G(), PLUS_ASSIGN, limit);
    SnodeSetLeftRight(G(), p, Clone(v, limit), step);
    return SnodeExpression(G(), p, variable);
}

// The members are references into the rule's right-hand side, so a ForParts is good only within
// the action that makes it, and only until $$ is written.
struct ForParts {
    const LData &keyword, &variable, &start, &limit;
};

// The FOR node with the loop variable and its initial assignment; $$ is
// set last, since f.keyword is the slot of $1.
uint32_t ForHeader(const ForParts &f, SLOOP *&loop)
{
    uint32_t node = SnodeFor(G(), f.keyword);
    uintptr_t v = f.variable.value;
    uint32_t c1 = Clone(v, f.limit);
    uint32_t a = SnodeOperator(G(), OP_ASSIGN, f.variable);
    // The assignment targets a clone of the variable, and the same clone is recorded as loop->var.
    // The SLOOP is handed back so the caller can fill in condition, increment and body.
    SnodeSetLeftRight(G(), a, c1, f.start.value);
    uint32_t init = SnodeExpression(G(), a, f.variable);
    loop = reinterpret_cast<SLOOP *>(Node(node).data);
    loop->var = c1;
    loop->init = init;
    return node;
}

// Without STEP the direction is fixed as upward. FOR i := 1 TO 3 gives the initial i := 1, the
// condition i <= 3 and the increment ++i.
void For(LData &yyval, LData *rhs)  // 111: FOR v := e1 TO e2 eol statements NEXT
{
    ForParts f{rhs[1], rhs[2], rhs[4], rhs[6]};
    SLOOP *loop = nullptr;
    uint32_t node = ForHeader(f, loop);
    uintptr_t v = f.variable.value;
    uint32_t cond = SnodeExpression(G(), Compare(LE, v, f.start, f.limit), f.limit);
    uint32_t incr = SnodeExpression(G(), Clone(v, f.limit, kPreIncrement), f.limit);
    loop->cond = cond;
    loop->incr = incr;
    SetLoopBody(loop, rhs[8].value);
    SetNode(yyval, node);
}

// A constant step's sign decides the direction now; any other step when
// the program runs.
void ForStep(LData &yyval, LData *rhs)  // 112: ... STEP s eol statements NEXT
{
    ForParts f{rhs[1], rhs[2], rhs[4], rhs[6]};
    SLOOP *loop = nullptr;
    uint32_t node = ForHeader(f, loop);
    uintptr_t v = f.variable.value;
    uintptr_t step = rhs[8].value;
    // The step is an expression node, and its data is the node it wraps. Only an integer or real
    // literal there counts as constant; everything else takes the branch that tests the sign at
    // run time.
    uintptr_t k = Node(step).data;
    auto compare = [&](int op) { return SnodeExpression(G(), Compare(op, v, f.start, f.limit), f.start); };

    uint32_t cond = 0, incr = 0;
    bool isInteger = IsKind(k, NK_INTEGER);
    bool isReal = IsKind(k, NK_REAL);
    if (isInteger || isReal) {
        // An integer's value is stored in data directly, while a real's data is the address of a
        // REAL64. A null address counts as not negative.
        intptr_t whole = isInteger ? static_cast<intptr_t>(Node(k).data) : 0;
        const auto *real = isReal ? reinterpret_cast<const REAL64 *>(Node(k).data) : nullptr;
        bool negative = isInteger ? whole < 0 : (real && real->value < 0.0);
        // A negative step runs while v >= limit, any other while v <= limit, so a constant 0 gets
        // LE.
        cond = compare(negative ? GE : LE);
        // Integer steps of 1 and -1 become ++v and --v, others an addition. STEP -1 gives v >=
        // limit with --v, STEP 2 gives v <= limit with v += 2, and a real step of 1.0 is still an
        // addition.
        if (isInteger && whole == (negative ? -1 : 1))
            incr = SnodeExpression(G(), Clone(v, f.limit, negative ? kPreDecrement : kPreIncrement), f.limit);
        else
            incr = AddStep(v, f.variable, f.limit, step);
    } else {
        // The condition becomes an IF node testing step > 0. As in If, right is the true side, so
        // it holds the upward test (LE) and left the downward one (GE). Swapping them would
        // reverse the loop's direction.
        uint32_t g = SnodeOperator(G(), '>', f.keyword);
        SnodeSetLeftRight(G(), g, step, SnodeInteger(G(), 0, f.keyword));
        uint32_t i = Snode(G(), NK_IF, f.keyword);
        Node(i).data = SnodeExpression(G(), g, f.keyword);
        uint32_t down = compare(GE);
        uint32_t up = compare(LE);
        SnodeSetLeftRight(G(), i, down, up);
        cond = i;
        incr = AddStep(v, f.variable, f.limit, step);
    }
    loop = reinterpret_cast<SLOOP *>(Node(node).data);
    loop->cond = cond;
    loop->incr = incr;
    SetLoopBody(loop, rhs[10].value);
    SetNode(yyval, node);
}

// --- DO calls -----------------------------------------------------------

uint32_t Call(const LData &position, uintptr_t callee)
{
    uint32_t c = Snode(G(), NK_CALL, position);
    // The callee alone goes on the left. Arguments, when there are any, are chained behind it
    // through its next link.
    SnodeSetLeft(G(), c, callee);
    return c;
}

void DoCall(LData &yyval, LData *rhs)  // 115
{
    SetNode(yyval, SnodeExpression(G(), Call(rhs[2], rhs[2].value), rhs[1]));
}

void DoCallWith(LData &yyval, LData *rhs)  // 116
{
    uint32_t c = Call(rhs[2], rhs[2].value);
    // DO p WITH a, b puts p on the call's left and links a and then b after it. The link is made
    // on the callee node, not on the call, whose own next is for the statement list.
    SnodeSetNext(G(), rhs[2].value, rhs[4].value);
    SetNode(yyval, SnodeExpression(G(), c, rhs[2]));
}

uint32_t MacroCallee(const LData &list)
{
    uint32_t m = Snode(G(), NK_MACRO_EXPR, list);
    // The macro's expression list goes into data, which leaves the node's next link free for the
    // arguments that DoMacroWith adds.
    Node(m).data = list.value;
    return m;
}

void DoMacro(LData &yyval, LData *rhs)  // 117
{
    uint32_t m = MacroCallee(rhs[4]);
    SetNode(yyval, SnodeExpression(G(), Call(rhs[4], m), rhs[4]));
}

void DoMacroWith(LData &yyval, LData *rhs)  // 118
{
    uint32_t m = MacroCallee(rhs[4]);
    SnodeSetNext(G(), m, rhs[7].value);
    SetNode(yyval, SnodeExpression(G(), Call(rhs[4], m), rhs[4]));
}

// --- Sequences ----------------------------------------------------------

uint32_t Sequence(const LData &begin, uintptr_t body, uintptr_t recover)
{
    uint32_t s = Snode(G(), NK_SEQUENCE, begin);
    // The body is on the left and the RECOVER statements on the right; a right of 0 means the
    // sequence has no RECOVER part.
    SnodeSetLeftRight(G(), s, body, recover);
    return s;
}

void SequenceOnly(LData &yyval, LData *rhs)  // 119
{
    SetNode(yyval, Sequence(rhs[1], rhs[4].value, 0));
    // This form has no RECOVER, so no RecoverMark has run, and the flag must be cleared here.
    // Otherwise a RETURN after the sequence would still be reported as inside it.
    SequenceFlag(parse.loopDepth) = 0;
}

void SequenceRecover(LData &yyval, LData *rhs)  // 121
{
    // The flag needs no reset here, since RecoverMark cleared it before the RECOVER statements
    // were read. RETURN is therefore accepted among those statements.
    SetNode(yyval, Sequence(rhs[1], rhs[4].value, rhs[8].value));
}

uint32_t SequenceRecoverUsing(LData *rhs)  // 123, 125
{
    uint32_t s = Sequence(rhs[1], rhs[4].value, rhs[10].value);
    uint32_t u = SnodeIdentifier(G(), Text(rhs[7]), rhs[7]);
    Node(u).flags = kRecoverUsingFlag;
    // The sequence's data holds the flagged identifier that receives the error value; in the forms
    // without USING this action's data link is not set.
    Node(s).data = u;
    return s;
}

void SequenceUsing(LData &yyval, LData *rhs) { SetNode(yyval, SequenceRecoverUsing(rhs)); }  // 123

void TryUsing(LData &yyval, LData *rhs)  // 125
{
    uint32_t s = SequenceRecoverUsing(rhs);
    // Same tree as a sequence with RECOVER USING; only this flag on the sequence node tells the
    // two apart.
    Node(s).flags = kTryFlag;
    SetNode(yyval, s);
}

// --- RETURN, LOOP, EXIT -------------------------------------------------

bool InSequence() { return SequenceFlag(parse.loopDepth) == 1; }

void Return(LData &yyval, LData *rhs)  // 128
{
    if (InSequence()) {
        ErrorAtLine(MSG_RETURN_IN_SEQUENCE, rhs[1].line, 1);
        // The statement is dropped with value 0 after the error, whereas ReturnValue reports the
        // same error but still builds its node.
        SetNode(yyval, 0);
        return;
    }
    // A method is left out of this warning even when inFunction is also set. In each case the
    // RETURN built below carries an explicit NIL.
    if (parse.inFunction && !parse.inMethod)
        ReturnWarning(MSG_FUNCTION_RETURN_NO_VALUE, rhs[1].line);
    uint32_t r = Snode(G(), NK_RETURN, rhs[1]);
    SnodeSetLeft(G(), r, SnodeNil(G(), rhs[1]));
    SetNode(yyval, r);
}

void ReturnValue(LData &yyval, LData *rhs)  // 129
{
    if (InSequence())
        ErrorAtLine(MSG_RETURN_IN_SEQUENCE, rhs[1].line, 1);
    uint32_t r = Snode(G(), NK_RETURN, rhs[1]);
    // Functions and methods keep the value. In a procedure the warning is given and the expression
    // is replaced by NIL, so it is not part of the RETURN node.
    if (parse.inFunction || parse.inMethod) {
        SnodeSetLeft(G(), r, rhs[2].value);
    } else {
        ReturnWarning(MSG_PROCEDURE_RETURN_VALUE, rhs[1].line);
        SnodeSetLeft(G(), r, SnodeNil(G(), rhs[1]));
    }
    SetNode(yyval, r);
}

void LoopControl(LData &yyval, const LData &keyword, uint32_t outside, uint32_t inSequence, int kind)
{
    // The two checks are independent, so a LOOP or EXIT directly in a sequence outside every loop
    // gets both errors. The node is built in either case, which keeps the statement list whole.
    if (parse.loopDepth <= 0)
        ErrorAtLine(outside, keyword.line, 1);
    if (InSequence())
        ErrorAtLine(inSequence, keyword.line, 1);
    SetNode(yyval, Snode(G(), kind, keyword));
}

void Loop(LData &yyval, LData *rhs) { LoopControl(yyval, rhs[1], MSG_LOOP_OUTSIDE_LOOP, MSG_LOOP_IN_SEQUENCE, NK_LOOP); }
void Exit(LData &yyval, LData *rhs) { LoopControl(yyval, rhs[1], MSG_EXIT_OUTSIDE_LOOP, MSG_EXIT_IN_SEQUENCE, NK_EXIT); }

// Pairs rule numbers of the grammar with their actions. The numbers must follow the grammar when
// its rules are renumbered: the assertion below covers group and order, not whether a function
// suits its rule. One function may serve several rules, as Clause does for ELSEIF and CASE.
constexpr RuleActionEntry kStatementActions[] = {
    {64, AppendStatement},
    {73, LoopMark},
    {74, LoopStatement},
    {76, SequenceMark},
    {77, Copy2},
    {80, BareName},
    {81, SignedBareName},
    {84, SuperStatement},
    {85, ErrorStatement},
    {88, If},
    {89, IfElse},
    {90, IfElseIf},
    {91, IfElseIfElse},
    {92, CaseClausesOnly},
    {93, CaseStatementsOnly},
    {94, CaseStatementsClauses},
    {95, CaseOtherwise},
    {96, CaseStatementsOnly},
    {97, CaseStatementsClausesOtherwise},
    {105, AppendClause},
    {106, Clause},
    {108, AppendClause},
    {109, Clause},
    {110, While},
    {111, For},
    {112, ForStep},
    {115, DoCall},
    {116, DoCallWith},
    {117, DoMacro},
    {118, DoMacroWith},
    {119, SequenceOnly},
    {120, RecoverMark},
    {121, SequenceRecover},
    {122, RecoverMark},
    {123, SequenceUsing},
    {124, RecoverMark},
    {125, TryUsing},
    {128, Return},
    {129, ReturnValue},
    {130, Loop},
    {131, Exit},
};
static_assert(ActionEntriesValid(kStatementActions, ActionGroup::Statement),
              "each entry a rule of this group (kActionGroupRanges), in ascending order");

}  // namespace

// The span refers to a constant table with static lifetime, so callers may keep it.
std::span<const RuleActionEntry> StatementActions() { return kStatementActions; }
