// Class declaration actions: the class node with its base and shared
// classes, the class body as a chain of sections, the member attribute
// word, the member variables, and the item lists of CONST declarations.
#include <cstdio>
#include <string>

#include "component/component_model.h"
#include "driver/output_sink.h"
#include "lexer/scanner.h"
#include "parser/action_support.h"
#include "parser/member_flags.h"

using namespace actions;

namespace {

constexpr uintptr_t kConstWithoutValue = 0x10000;
constexpr uintptr_t kConstWithValue = 0x20000;

// --- Class declarations -------------------------------------------------

// The class node from CLASS (its whole flags word) and the class name;
// the class is counted and its name kept for the methods that follow.
uint32_t ClassNode(LData &yyval, const LData &keyword, const LData &name)
{
    char *text = Text(name);
    uint32_t c = keyword.flags & FLAG_STATIC ? SnodeStaticClass(G(), text, keyword) : SnodeClass(G(), text, keyword);
    Node(c).flags = keyword.flags;
    SetNode(yyval, c);
    ++parse.classCount;
    std::snprintf(parse.currentClassName, sizeof parse.currentClassName, "%s", text ? text : "");
    return c;
}

void Class(LData &yyval, LData *rhs)  // 289: CLASS name eol body ENDCLASS eol
{
    uint32_t c = ClassNode(yyval, rhs[1], rhs[2]);
    SnodeSetLeft(G(), c, rhs[4].value);
    if (EndClass(nullptr))
        Qe2Va1Error(MSG_PUBLISHED_WITHOUT_BASE, MessageFileName(), rhs[2].line, 0, parse.currentClassName);
}

// The base-class node under c: the FROM names on its left, the body after.
uint32_t BaseClasses(uint32_t c, const LData &from, uintptr_t names)
{
    uint32_t b = SnodeBaseClass(G(), from);
    SnodeSetLeft(G(), c, b);
    SnodeSetLeft(G(), b, names);
    return b;
}

void ClassFrom(LData &yyval, LData *rhs)  // 290: CLASS name FROM names eol body ENDCLASS eol
{
    uint32_t c = ClassNode(yyval, rhs[1], rhs[2]);
    uint32_t b = BaseClasses(c, rhs[3], rhs[4].value);
    SnodeAppendNext(G(), b, rhs[6].value);
    SetBaseClasses(&rhs[4]);
    EndClass(&rhs[2]);
}

// 291: CLASS name FROM names SHARING names eol body ENDCLASS eol. The
// component model is not told: the class stays open there.
void ClassFromSharing(LData &yyval, LData *rhs)
{
    uint32_t c = ClassNode(yyval, rhs[1], rhs[2]);
    uint32_t b = BaseClasses(c, rhs[3], rhs[4].value);
    uint32_t s = SnodeShareClass(G(), rhs[3]);
    SnodeAppendNext(G(), b, s);
    SnodeSetLeft(G(), s, rhs[6].value);
    SnodeAppendNext(G(), s, rhs[8].value);
}

// --- Class body and sections --------------------------------------------

void NoClassBody(LData &yyval, LData *) { SetNode(yyval, 0); }  // 305

// 307: section members. The section node stays the body's head.
void FirstSection(LData &yyval, LData *rhs) { AppendToList(yyval, rhs[1].value, rhs[2].value); }

void NextSection(LData &yyval, LData *rhs)  // 308: body section members
{
    AppendToList(yyval, rhs[1].value, rhs[2].value);
    AppendToList(yyval, yyval.value, rhs[3].value);
}

void NextMember(LData &yyval, LData *rhs) { AppendToList(yyval, rhs[1].value, rhs[2].value); }  // 310

// 372 to 378: a label opens a section of its visibility.
template <uint8_t Kind, int32_t Visibility>
void Label(LData &yyval, LData *rhs)
{
    SetNode(yyval, Snode(G(), Kind, rhs[1]));
    parse.currentVisibility = Visibility;
}

// 370: members before any label are HIDDEN.
void NoLabel(LData &yyval, LData *)
{
    SetNode(yyval, Snode(G(), NK_SECTION_HIDDEN, 0));
    parse.currentVisibility = VISIBILITY_HIDDEN;
}

// 380: of labels in a row the last one stands.
void LaterLabel(LData &yyval, LData *rhs) { SetNode(yyval, rhs[2].value); }

// --- Member attribute word ----------------------------------------------

void AssignExported(LData &yyval, LData *) { yyval.value = ASSIGN_EXPORTED; }    // 367
void AssignProtected(LData &yyval, LData *) { yyval.value = ASSIGN_PROTECTED; }  // 368
void AssignHidden(LData &yyval, LData *) { yyval.value = ASSIGN_HIDDEN; }        // 369

uintptr_t Visibility() { return static_cast<uintptr_t>(parse.currentVisibility); }

void DefaultAssign(LData &yyval, LData *) { yyval.value = Visibility() | ASSIGN_EXPORTED; }  // 364

// 365: READONLY is ASSIGNMENT PROTECTED in an EXPORTED section and
// ASSIGNMENT HIDDEN elsewhere.
void ReadOnly(LData &yyval, LData *)
{
    uintptr_t level = parse.currentVisibility == VISIBILITY_EXPORTED ? ASSIGN_PROTECTED : ASSIGN_HIDDEN;
    yyval.value = Visibility() | level;
}

void Assignment(LData &yyval, LData *rhs) { yyval.value = rhs[2].value | Visibility(); }  // 366

struct OptionWord {
    const char *word;
    uintptr_t bit;
};
constexpr OptionWord kOptionWords[] = {
    {"NODEBUG", MEMBER_NODEBUG}, {"NODESIGN", MEMBER_NODEBUG}, {"NOSAVE", MEMBER_NOSAVE}};

// Another word where an option word may stand: the error names it, at its
// column, and the note the attributes the grammar allows there (the option
// words, READONLY and ASSIGNMENT).
void UnknownAttribute(const LData &word)
{
    const char *text = Text(word);
    std::string insert = std::string("unknown attribute '") + (text ? text : "") + "'";
    Qe2Error(MSG_SYNTAX, MessageFileName(), word.line, insert.c_str(), TokenColumn(word));
    std::string note = "the attributes allowed here are ";
    for (const OptionWord &o : kOptionWords)
        note += std::string(o.word) + ", ";
    note += "READONLY and ASSIGNMENT";
    Qe2Note(MessageFileName(), word.line, TokenColumn(word), note.c_str());
}

// The bit of an option word; another word is reported and adds nothing.
uintptr_t OptionBits(const LData &word)
{
    for (const OptionWord &o : kOptionWords)
        if (SameNoCase(Text(word), o.word))
            return o.bit;
    UnknownAttribute(word);
    return 0;
}

void OptionFirst(LData &yyval, LData *rhs) { yyval.value = OptionBits(rhs[1]) | rhs[2].value; }  // 360
void OptionAfter(LData &yyval, LData *rhs) { yyval.value = rhs[1].value | OptionBits(rhs[2]); }  // 361
void TwoOptionsFirst(LData &yyval, LData *rhs)                                                    // 362
{
    uintptr_t bits = OptionBits(rhs[1]);
    bits |= OptionBits(rhs[2]);
    yyval.value = bits | rhs[3].value;
}
void TwoOptionsAfter(LData &yyval, LData *rhs)  // 363
{
    uintptr_t bits = OptionBits(rhs[2]);
    bits |= OptionBits(rhs[3]);
    yyval.value = rhs[1].value | bits;
}

// --- Member variables ---------------------------------------------------

uint32_t MemberVariable(LData &yyval, const LData &keyword, uint8_t kind, uintptr_t names, uintptr_t attributes,
                        uint32_t memberBits)
{
    uint32_t n = Snode(G(), kind, keyword);
    SnodeSetLeft(G(), n, names);
    Node(n).flags = static_cast<uint32_t>(attributes) | memberBits;
    SetNode(yyval, n);
    return n;
}

// The IS forms: a IS b [IN c], each name an identifier at its own place.
void VariableAlias(LData &yyval, LData *rhs, uint8_t kind, uint32_t memberBits, bool withIn)
{
    uint32_t n = MemberVariable(yyval, rhs[1], kind, 0, rhs[withIn ? 7 : 5].value, memberBits);
    uint32_t a = SnodeIdentifier(G(), Text(rhs[2]), rhs[2]);
    uint32_t b = SnodeIdentifier(G(), Text(rhs[4]), rhs[4]);
    SnodeSetLeft(G(), n, a);
    SnodeSetNext(G(), a, b);
    if (withIn)
        SnodeSetNext(G(), b, SnodeIdentifier(G(), Text(rhs[6]), rhs[6]));
}

void Var(LData &yyval, LData *rhs) { MemberVariable(yyval, rhs[1], NK_VAR, rhs[2].value, rhs[3].value, MEMBER_VAR); }
void VarIs(LData &yyval, LData *rhs) { VariableAlias(yyval, rhs, NK_VAR_IS, MEMBER_VAR, false); }
void VarIsIn(LData &yyval, LData *rhs) { VariableAlias(yyval, rhs, NK_VAR_IS_IN, MEMBER_VAR, true); }
void ClassVar(LData &yyval, LData *rhs)  // 332
{
    MemberVariable(yyval, rhs[1], NK_CLASS_VAR, rhs[2].value, rhs[3].value, MEMBER_CLASS_VAR);
}
void ClassVarSharedAfter(LData &yyval, LData *rhs)  // 333: names attributes SHARED
{
    MemberVariable(yyval, rhs[1], NK_CLASS_VAR, rhs[2].value, rhs[3].value, MEMBER_SHARED_CLASS_VAR);
}
void ClassVarSharedBefore(LData &yyval, LData *rhs)  // 334: names SHARED attributes
{
    MemberVariable(yyval, rhs[1], NK_CLASS_VAR, rhs[2].value, rhs[4].value, MEMBER_SHARED_CLASS_VAR);
}
void ClassVarIs(LData &yyval, LData *rhs) { VariableAlias(yyval, rhs, NK_CLASS_VAR_IS, MEMBER_CLASS_VAR, false); }
void ClassVarIsIn(LData &yyval, LData *rhs) { VariableAlias(yyval, rhs, NK_CLASS_VAR_IS_IN, MEMBER_CLASS_VAR, true); }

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

// 315: the items of a group are linked through left. A refused link is
// only shown; the item is left out of the list.
void NextGroupItem(LData &, LData *rhs)
{
    if (!SnodeAppendLeft(G(), rhs[1].value, rhs[3].value)) {
        std::string text = "CEL: " + std::to_string(static_cast<int>(rhs[3].value)) + " not app to:" +
                           std::to_string(static_cast<int>(rhs[1].value)) + "\n";
        EmitOutput(OutputKind::DebugDump, rhs[3].line, text);
    }
}

void GroupWithStart(LData &yyval, LData *rhs)  // 312: GROUP start items eol END
{
    uintptr_t first = rhs[3].value;
    SetNode(yyval, first);
    SnodeSetRight(G(), first, rhs[2].value);
    Node(first).memberInfo = kConstWithValue;
}

constexpr RuleActionEntry kClassActions[] = {
    {289, Class},
    {290, ClassFrom},
    {291, ClassFromSharing},
    {305, NoClassBody},
    {307, FirstSection},
    {308, NextSection},
    {310, NextMember},
    {311, Group},
    {312, GroupWithStart},
    {314, FirstGroupItem},
    {315, NextGroupItem},
    {316, ConstItem},
    {317, ConstItemWithValue},
    {325, Var},
    {330, VarIs},
    {331, VarIsIn},
    {332, ClassVar},
    {333, ClassVarSharedAfter},
    {334, ClassVarSharedBefore},
    {335, ClassVarIs},
    {336, ClassVarIsIn},
    {360, OptionFirst},
    {361, OptionAfter},
    {362, TwoOptionsFirst},
    {363, TwoOptionsAfter},
    {364, DefaultAssign},
    {365, ReadOnly},
    {366, Assignment},
    {367, AssignExported},
    {368, AssignProtected},
    {369, AssignHidden},
    {370, NoLabel},
    {372, Label<NK_SECTION_EXPORTED, VISIBILITY_EXPORTED>},    // EXPORTED:
    {373, Label<NK_SECTION_PROTECTED, VISIBILITY_PROTECTED>},  // PROTECTED:
    {374, Label<NK_SECTION_HIDDEN, VISIBILITY_HIDDEN>},        // HIDDEN:
    {375, Label<NK_SECTION_EXPORTED, VISIBILITY_EXPORTED>},    // EXPORTED
    {376, Label<NK_SECTION_PROTECTED, VISIBILITY_PROTECTED>},  // PROTECTED
    {377, Label<NK_SECTION_HIDDEN, VISIBILITY_HIDDEN>},        // HIDDEN
    {378, Label<NK_SECTION_EXPORTED, VISIBILITY_EXPORTED>},    // PUBLISHED:
    {380, LaterLabel},
};
static_assert(ActionEntriesValid(kClassActions, ActionGroup::Class),
              "each entry a rule of this group (kActionGroupRanges), in ascending order");

}  // namespace

std::span<const RuleActionEntry> ClassActions() { return kClassActions; }
