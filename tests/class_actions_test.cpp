// Class declaration actions: the class node and its base classes, the body
// as a chain of sections, the member attribute word and the member
// variables, the class name methods are mangled with, and CONST item lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compile_support.h"
#include "output_support.h"
#include "parser/actions.h"

namespace {

using testing_support::Compile;
using testing_support::Compiled;
using testing_support::ComponentCalls;
using testing_support::Fixture;

std::string InClass(const std::string &body) { return "CLASS K\n" + body + "ENDCLASS\n"; }

// The body must end in its own newline, since InClass puts ENDCLASS straight after it. An expected
// tree is compared character for character, line numbers and indentation included.
struct MemberCase {
    const char *body;  // between CLASS K and ENDCLASS
    unsigned kind;     // the member node
    const char *tree;  // the member node's rendering
    const char *codes;
};

// Both the rendering and the message list are compared for every case, so an accepted declaration
// proves that it also reported nothing. A failure prints the body, which is the way to find the
// row.
void ExpectMembers(std::span<const MemberCase> cases)
{
    for (const MemberCase &c : cases) {
        Compiled compiled = Compile(InClass(c.body));
        EXPECT_EQ(compiled.Newest(c.kind), c.tree) << c.body;
        EXPECT_EQ(compiled.Codes(), c.codes) << c.body;
    }
}

// The low bits are 1 for HIDDEN, 2 for PROTECTED and 3 for EXPORTED, and the assignment level uses
// the same order as 0x10, 0x20, 0x30. With no option the level is 0x30 whatever the section.
// READONLY puts it one step below the visibility but not under 0x10: EXPORTED gives 0x20,
// PROTECTED and HIDDEN both give 0x10. So EXPORTED with NODEBUG and READONLY is 0x1000 + 0x100 +
// 0x20 + 3 = 0x1123.
TEST(ClassActions, MemberAttributeWords)
{
    // Visibility in the low bits, the assignment level in 0x30, NOSAVE 0x80,
    // NODEBUG and NODESIGN 0x1000; VAR adds 0x100.
    const MemberCase cases[] = {
        {"VAR x\n", NK_VAR, "var flags=0x131 @2\n  left: identifier \"x\" @2\n", ""},
        {"EXPORTED:\nVAR x\n", NK_VAR, "var flags=0x133 @3\n  left: identifier \"x\" @3\n", ""},
        {"EXPORTED:\nVAR x READONLY\n", NK_VAR, "var flags=0x123 @3\n  left: identifier \"x\" @3\n", ""},
        {"PROTECTED:\nVAR x READONLY\n", NK_VAR, "var flags=0x112 @3\n  left: identifier \"x\" @3\n", ""},
        {"HIDDEN:\nVAR x READONLY\n", NK_VAR, "var flags=0x111 @3\n  left: identifier \"x\" @3\n", ""},
        {"EXPORTED:\nVAR x ASSIGNMENT HIDDEN\n", NK_VAR, "var flags=0x113 @3\n  left: identifier \"x\" @3\n", ""},
        {"EXPORTED:\nVAR x ASSIGNMENT PROTECTED\n", NK_VAR, "var flags=0x123 @3\n  left: identifier \"x\" @3\n",
         ""},
        {"HIDDEN:\nVAR x ASSIGNMENT EXPORTED\n", NK_VAR, "var flags=0x131 @3\n  left: identifier \"x\" @3\n", ""},
        {"EXPORTED:\nVAR x NOSAVE NODESIGN\n", NK_VAR, "var flags=0x11B3 @3\n  left: identifier \"x\" @3\n", ""},
        {"EXPORTED:\nVAR x, y nodebug READONLY\n", NK_VAR,
         "var flags=0x1123 @3\n  left: identifier \"x\" @3\n  identifier \"y\" @3\n", ""},
        {"PROTECTED:\nVAR x READONLY NoSave\n", NK_VAR, "var flags=0x192 @3\n  left: identifier \"x\" @3\n", ""},
        {"PROTECTED:\nVAR x ASSIGNMENT HIDDEN NOSAVE NODEBUG\n", NK_VAR,
         "var flags=0x1192 @3\n  left: identifier \"x\" @3\n", ""},
        // A word that is no option is reported; the declaration stands.
        {"EXPORTED:\nVAR x NOSAVE TRANSIENT\n", NK_VAR, "var flags=0x1B3 @3\n  left: identifier \"x\" @3\n",
         "E0200 3\n"},
        {"VAR x READONLY bogus\n", NK_VAR, "var flags=0x111 @2\n  left: identifier \"x\" @2\n", "E0200 2\n"},
    };
    ExpectMembers(cases);
}

// Two of these words after a name are accepted, as NOSAVE NODESIGN in the table above shows. A
// third makes the declaration a syntax error on its own line, and a fourth adds no second message.
// An ASSIGNMENT clause or SHARED may still stand beside two such words.
TEST(ClassActions, ThreeOptionWordsAreASyntaxError)
{
    EXPECT_EQ(Compile(InClass("VAR x NOSAVE NODEBUG NODESIGN\n")).Errors(), "E0200 2\n");
    EXPECT_EQ(Compile(InClass("VAR x NOSAVE NODEBUG READONLY NODESIGN\n")).Errors(), "E0200 2\n");
}

// Here the node kind tells the forms apart: "a, b" and "a IS b" both give two identifiers in a
// row. CLASS adds 0x200 to the VAR bit and SHARED a further 0x800, so a shared class variable in
// an EXPORTED section with NOSAVE and READONLY is 0x800 + 0x200 + 0x100 + 0x80 + 0x20 + 3 = 0xBA3.
TEST(ClassActions, MemberVariableForms)
{
    const MemberCase cases[] = {
        {"VAR a IS b\n", NK_VAR_IS, "var_is flags=0x131 @2\n  left: identifier \"a\" @2\n  identifier \"b\" @2\n",
         ""},
        {"EXPORTED:\nVAR a IS b IN c READONLY\n", NK_VAR_IS_IN,
         "var_is_in flags=0x123 @3\n  left: identifier \"a\" @3\n  identifier \"b\" @3\n  identifier \"c\" @3\n", ""},
        {"CLASS VAR a\n", NK_CLASS_VAR, "class_var flags=0x331 @2\n  left: identifier \"a\" @2\n", ""},
        {"CLASS VAR a SHARED\n", NK_CLASS_VAR, "class_var flags=0xB31 @2\n  left: identifier \"a\" @2\n", ""},
        {"EXPORTED:\nCLASS VAR a, b SHARED\n", NK_CLASS_VAR,
         "class_var flags=0xB33 @3\n  left: identifier \"a\" @3\n  identifier \"b\" @3\n", ""},
        {"EXPORTED:\nCLASS VAR a READONLY SHARED\n", NK_CLASS_VAR,
         "class_var flags=0xB23 @3\n  left: identifier \"a\" @3\n", ""},
        {"EXPORTED:\nCLASS VAR a SHARED NOSAVE READONLY\n", NK_CLASS_VAR,
         "class_var flags=0xBA3 @3\n  left: identifier \"a\" @3\n", ""},
        {"CLASS VAR a IS b\n", NK_CLASS_VAR_IS,
         "class_var_is flags=0x331 @2\n  left: identifier \"a\" @2\n  identifier \"b\" @2\n", ""},
        {"PROTECTED\nCLASS VAR a IS b IN c NOSAVE\n", NK_CLASS_VAR_IS_IN,
         "class_var_is_in flags=0x3B2 @3\n  left: identifier \"a\" @3\n  identifier \"b\" @3\n"
         "  identifier \"c\" @3\n",
         ""},
    };
    ExpectMembers(cases);
}

TEST(ClassActions, ClassNodesAndTheirBodies)
{
    const Fixture cases[] = {
        {"members before any label are HIDDEN", "CLASS K\nVAR a\nVAR b\nENDCLASS\n",
         R"(class "K" @1
  left: section_hidden @0
  var flags=0x131 @2
    left: identifier "a" @2
  var flags=0x131 @3
    left: identifier "b" @3
)",
         ""},
        {"an empty class", "CLASS K\nENDCLASS\n", "class \"K\" @1\n", ""},
        {"of labels in a row the last stands", "CLASS K\nEXPORTED:\nHIDDEN:\nPROTECTED:\nVAR a\nEXPORTED\nVAR b\nENDCLASS\n",
         R"(class "K" @1
  left: section_protected @4
  var flags=0x132 @5
    left: identifier "a" @5
  section_exported @6
  var flags=0x133 @7
    left: identifier "b" @7
)",
         ""},
        {"base classes", "CLASS K FROM A, B\nHIDDEN\nVAR a\nENDCLASS\n",
         R"(class "K" @1
  left: base_class @1
    left: identifier "A" @1
    identifier "B" @1
  section_hidden @2
  var flags=0x131 @3
    left: identifier "a" @3
)",
         ""},
        {"base and shared classes", "CLASS K FROM A SHARING S, T\nVAR a\nENDCLASS\n",
         R"(class "K" @1
  left: base_class @1
    left: identifier "A" @1
  share_class @1
    left: identifier "S" @1
    identifier "T" @1
  section_hidden @0
  var flags=0x131 @2
    left: identifier "a" @2
)",
         ""},
        {"an empty class with a base", "CLASS K FROM A\nENDCLASS\n",
         "class \"K\" @1\n  left: base_class @1\n    left: identifier \"A\" @1\n", ""},
        {"class modifiers", "STATIC CLASS S\nENDCLASS\nFREEZE CLASS F\nENDCLASS\nFINAL CLASS L FROM K\nENDCLASS\n",
         R"(static_class "S" flags=0x80000000 @1
class "F" flags=0x800000 @3
class "L" flags=0x400000 @5
  left: base_class @5
    left: identifier "K" @5
)",
         ""},
    };
    // The modifier case declares three classes in one source, so its expectation needs the whole
    // tree and not a single class node.
    testing_support::ExpectFixtures(cases, testing_support::WholeTree);
}

// A PUBLISHED label opens an EXPORTED section; the class gets the generated
// section with its initComponent declaration after it.
TEST(ClassActions, APublishedLabelOpensAnExportedSection)
{
    Compiled c = Compile("CLASS K FROM B\nPUBLISHED:\nVAR a\nENDCLASS\n");
    EXPECT_EQ(c.Newest(NK_CLASS), R"(class "K" @1
  left: base_class @1
    left: identifier "B" @1
  section_exported @2
  var flags=0x133 @3
    left: identifier "a" @3
  section_exported @4
  class_method_decl flags=0x23 @5
    left: identifier "initComponent" @5
)");
    EXPECT_EQ(c.Codes(), "");
}

TEST(ClassActions, TheComponentModelEndsClassesWithABase)
{
    using Calls = std::vector<std::string>;
    // With no base class EndClass is still called, but with "-" where the class name would stand.
    EXPECT_EQ(ComponentCalls("CLASS K\nENDCLASS\n"), (Calls{"ResetComponentModel()", "EndClass(-)"}));
    EXPECT_EQ(ComponentCalls("CLASS K FROM A, B\nENDCLASS\n"),
              (Calls{"ResetComponentModel()", "SetBaseClasses(#N)", "EndClass(K)"}));
    // A SHARING clause leaves just the reset: neither SetBaseClasses nor EndClass follows,
    // although the class does have a base.
    EXPECT_EQ(ComponentCalls("CLASS K FROM A SHARING S\nENDCLASS\n"), (Calls{"ResetComponentModel()"}));
}

TEST(ClassActions, APublishedClassNeedsABase)
{
    Compiled without = Compile("\nCLASS Widget\nPUBLISHED:\nVAR a\nENDCLASS\n");
    EXPECT_EQ(without.Codes(true), "E0300 2 class Widget has a PUBLISHED section but no base class (FROM)\n");
    // The error does not stop the action: the section and the initComponent declaration are
    // generated just as for a class with a base.
    EXPECT_EQ(without.Newest(NK_CLASS), "class \"Widget\" @2\n  left: section_exported @3\n  var flags=0x133 @4\n"
                                        "    left: identifier \"a\" @4\n  section_exported @5\n"
                                        "  class_method_decl flags=0x23 @6\n    left: identifier \"initComponent\" @6\n");
    EXPECT_EQ(Compile("CLASS Widget FROM Control\nPUBLISHED:\nVAR a\nENDCLASS\n").Codes(), "");
}

TEST(ClassActions, MethodsTakeTheClassNameCutTo255Characters)
{
    std::string name(300, 'k');
    Compiled c = Compile("CLASS " + name + "\nENDCLASS\nMETHOD m\nRETURN self\n");
    EXPECT_EQ(c.Codes(), "");
    // The class is the root and the method its next sibling; both links are indexes into the node
    // array. The kind is asserted before the data is read as a name.
    const SNODE &method = c.graph->nodes[c.graph->nodes[c.graph->root].next];
    ASSERT_EQ(method.kind, NK_METHOD);
    std::string mangled = "@";  // by appending: GCC 12 warns falsely about "@" + string at -O3
    mangled += name.substr(0, 255);
    mangled += "@m";
    EXPECT_EQ(reinterpret_cast<const char *>(method.data), mangled);
    // The class node keeps the whole name.
    EXPECT_EQ(reinterpret_cast<const char *>(c.graph->nodes[c.graph->root].data), name);
}

// Items nest through left, and the right of an item holds its value. A written value gives the
// item member 0x20000 and the integer flag 0x10000; an item without one gets member 0x10000 and a
// plain 0. The tree does not count on: c after "b := 5" shows 0, not 6. A start value belongs to
// the first item, which is why the 10 hangs under a yet has the line of CONST GROUP.
TEST(ClassActions, ConstItemLists)
{
    const Fixture cases[] = {
        {"a group: items linked through left", "CONST GROUP\na\nb := 5\nc\nEND\n",
         R"(const @1
  left: identifier "a" member=0x10000 @2
    left: identifier "b" member=0x20000 @3
      left: identifier "c" member=0x10000 @4
        right: integer 0 @4
      right: integer 5 flags=0x10000 @3
    right: integer 0 @2
)",
         ""},
        {"a group with a start value", "CONST GROUP 10\na\nb\nEND\n",
         R"(const @1
  left: identifier "a" member=0x20000 @2
    left: identifier "b" member=0x10000 @3
      right: integer 0 @3
    right: integer 10 flags=0x10000 @1
)",
         ""},
        {"a single item", "CONST limit := 3\n",
         R"(const @1
  left: identifier "limit" member=0x20000 @1
    right: integer 3 flags=0x10000 @1
)",
         ""},
    };
    testing_support::ExpectFixtures(cases, testing_support::WholeTree);
}

TEST(ClassActions, ARefusedGroupLinkIsShownAndSkipped)
{
    // The graph library refuses to link an item to itself; the action
    // reports that on standard output and goes on.
    Compiled c = Compile("CONST GROUP\na\nEND\n");
    uintptr_t item = c.graph->nodes[c.graph->root].left;
    ASSERT_NE(item, 0u);
    // The action reads its operands by position, so slots 1 and 3 both get the same item, a
    // pairing that source text with separate items does not give. The result starts as a copy of
    // slot 1, as a yacc parser sets it before running an action.
    LData rhs[4] = {};
    rhs[1].value = item;
    rhs[3].value = item;
    LData yyval = rhs[1];
    testing_support::OutputToStandardOutput output;
    ::testing::internal::CaptureStdout();
    ActionOf(315)(yyval, rhs);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "CEL: " + std::to_string(item) + " not app to:" + std::to_string(item) + "\n");
    // The left link must still be empty. An item linked to itself would form a cycle, and a walk
    // along the group would not end.
    EXPECT_EQ(c.graph->nodes[item].left, 0u);
}

}  // namespace
