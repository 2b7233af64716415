// Class declaration actions, and the item lists of CONST declarations.
// Until classes are built, a class declaration leaves no node, so a source
// with classes still compiles safely.
#include <cstdio>

#include "parser/action_support.h"

using namespace actions;

namespace {

constexpr uintptr_t kConstWithoutValue = 0x10000;
constexpr uintptr_t kConstWithValue = 0x20000;

// 289, 290, 291: the class is counted and its name kept for the methods
// written without a class name; no node is made yet.
void ClassDeclaration(LData &yyval, LData *rhs)
{
    ++parse.classCount;
    std::snprintf(parse.currentClassName, sizeof parse.currentClassName, "%s", Text(rhs[2]));
    SetNode(yyval, 0);
}

// --- CONST item lists ---------------------------------------------------

void ConstItem(LData &yyval, LData *rhs)  // 316: name (the value 0)
{
    uint32_t item = SnodeIdentifier(G(), Text(rhs[1]), rhs[1]);
    SnodeSetRight(G(), item, SnodeInteger(G(), 0, rhs[1]));
    Node(item).memberInfo = kConstWithoutValue;
    SetNode(yyval, item);
}

void ConstItemWithValue(LData &yyval, LData *rhs)  // 317: name := value
{
    uint32_t item = SnodeIdentifier(G(), Text(rhs[1]), rhs[1]);
    SnodeSetRight(G(), item, rhs[3].value);
    Node(item).memberInfo = kConstWithValue;
    SetNode(yyval, item);
}

void FirstGroupItem(LData &yyval, LData *rhs) { yyval = rhs[2]; }  // 314: eol item
void Group(LData &yyval, LData *rhs) { SetNode(yyval, rhs[2].value); }  // 311: GROUP items eol END

void NextGroupItem(LData &, LData *rhs)  // 315
{
    if (!SnodeAppendLeft(G(), rhs[1].value, rhs[3].value)) {
        std::printf("CEL: %d not app to:%d\n", static_cast<int>(rhs[3].value), static_cast<int>(rhs[1].value));
    }
}

void GroupWithStart(LData &yyval, LData *rhs)  // 312: GROUP start items eol END
{
    uintptr_t first = rhs[3].value;
    SetNode(yyval, first);
    SnodeSetRight(G(), first, rhs[2].value);
    Node(first).memberInfo = kConstWithValue;
}

const RuleActionEntry kClassActions[] = {
    {289, ClassDeclaration},
    {290, ClassDeclaration},
    {291, ClassDeclaration},
    {311, Group},
    {312, GroupWithStart},
    {314, FirstGroupItem},
    {315, NextGroupItem},
    {316, ConstItem},
    {317, ConstItemWithValue},
};

}  // namespace

std::span<const RuleActionEntry> ClassActions() { return kClassActions; }
