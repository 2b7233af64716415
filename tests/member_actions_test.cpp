// Method and published-member actions: METHOD and CLASS METHOD members,
// inline methods and their routines, and the calls that published members
// make into the component model.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "compile_support.h"
#include "component/component_trace.h"
#include "lexer/scanner.h"
#include "parser/actions.h"

namespace {

using testing_support::Compile;
using testing_support::Compiled;
using testing_support::ComponentCalls;
using testing_support::Fixture;
using Calls = std::vector<std::string>;

std::string InClass(const std::string &body) { return "CLASS K\n" + body + "ENDCLASS\n"; }

TEST(MemberActions, MethodMembers)
{
    // The lowest digit of the flags follows the section: 1 with no section line, 2 after
    // PROTECTED:, 3 after EXPORTED:. Modifiers add to it, so DEFERRED without a section gives
    // 0x81, and a class method without one gives 0x21. In a list of names the flags stand once, on
    // the member, and the names hang below it in order.
    const struct {
        const char *body;  // between CLASS K and ENDCLASS
        unsigned kind;
        const char *tree;  // the member node's rendering
    } cases[] = {
        {"EXPORTED:\nMETHOD a, b(), c(x, y)\n", NK_METHOD_DECL,
         "method_decl flags=0x3 @3\n  left: identifier \"a\" @3\n  identifier \"b\" @3\n  identifier \"c\" @3\n"},
        {"PROTECTED:\nVIRTUAL SYNC METHOD a\n", NK_METHOD_DECL,
         "method_decl flags=0x10102 @3\n  left: identifier \"a\" @3\n"},
        {"DEFERRED METHOD a\n", NK_METHOD_DECL, "method_decl flags=0x81 @2\n  left: identifier \"a\" @2\n"},
        {"STATIC METHOD a\n", NK_METHOD_DECL, "method_decl flags=0x80000001 @2\n  left: identifier \"a\" @2\n"},
        {"ACCESS METHOD a VAR x\n", NK_METHOD_DECL,
         "method_decl flags=0x401 member=\"x\" @2\n  left: identifier \"a\" @2\n"},
        {"CLASS METHOD make, copy\n", NK_CLASS_METHOD_DECL,
         "class_method_decl flags=0x21 @2\n  left: identifier \"make\" @2\n  identifier \"copy\" @2\n"},
        {"EXPORTED:\nOVERRIDE CLASS METHOD make\n", NK_CLASS_METHOD_DECL,
         "class_method_decl flags=0x80023 @3\n  left: identifier \"make\" @3\n"},
        // The IS forms carry the visibility only, not the modifiers.
        {"FINAL METHOD a IS b\n", NK_METHOD_IS,
         "method_is flags=0x1 @2\n  left: identifier \"a\" @2\n  identifier \"b\" @2\n"},
        {"EXPORTED:\nMETHOD a() IS b IN c()\n", NK_METHOD_IS_IN,
         "method_is_in flags=0x3 @3\n  left: identifier \"a\" @3\n  identifier \"b\" @3\n  identifier \"c\" @3\n"},
        {"CLASS METHOD a IS b\n", NK_CLASS_METHOD_IS,
         "class_method_is flags=0x21 @2\n  left: identifier \"a\" @2\n  identifier \"b\" @2\n"},
        {"PROTECTED:\nCLASS METHOD a IS b IN c\n", NK_CLASS_METHOD_IS_IN,
         "class_method_is_in flags=0x22 @3\n  left: identifier \"a\" @3\n  identifier \"b\" @3\n"
         "  identifier \"c\" @3\n"},
    };
    for (const auto &c : cases) {
        Compiled compiled = Compile(InClass(c.body));
        EXPECT_EQ(compiled.Newest(c.kind), c.tree) << c.body;
        // Each of these members is accepted without a message, also where the IS form leaves the
        // modifier out of the flags.
        EXPECT_EQ(compiled.Codes(), "") << c.body;
    }
}

TEST(MemberActions, AVarNameBelongsToOneAccessor)
{
    // Two rules meet here. VAR after several names is E0290, whatever the modifiers; VAR after a
    // single name is E0289 unless the method is ACCESS or ASSIGN. A list that breaks both, as
    // METHOD a, b VAR x does, is reported once, as E0290.
    const struct {
        const char *body;
        const char *codes;
    } cases[] = {
        {"METHOD a, b\n", ""},
        {"METHOD a, b VAR x\n", "E0290 2\n"},
        {"ACCESS METHOD a, b VAR x\n", "E0290 2\n"},
        {"CLASS METHOD a, b VAR x\n", "E0290 2\n"},
        {"METHOD a VAR x\n", "E0289 2\n"},
        {"CLASS METHOD a VAR x\n", "E0289 2\n"},
        {"ACCESS METHOD a VAR x\n", ""},
        {"ASSIGN CLASS METHOD a VAR x\n", ""},
        {"INLINE METHOD a VAR x\nRETURN 1\n", "E0289 2\n"},
        {"INLINE CLASS METHOD a VAR x\nRETURN 1\n", "E0289 2\n"},
        {"ASSIGN INLINE METHOD setA(v) VAR x\nRETURN v\n", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Compile(InClass(c.body)).Codes(), c.codes) << c.body;
    // With true the listing has the message text after the code and line, which shows that the
    // method is named in it.
    EXPECT_EQ(Compile(InClass("METHOD open VAR x\n")).Codes(true),
              "E0289 2 VAR given to method open, which is neither ACCESS nor ASSIGN\n");
}

TEST(MemberActions, InlineMethodsBecomeRoutinesAfterTheClass)
{
    // The class keeps a plain declaration for each inline method, and the body becomes a routine
    // under the mangled name after the class, at the line of its INLINE METHOD. An empty body is
    // completed with a return of nil and brings W0107. Parameters in parentheses become a
    // parameters node, while a PARAMETERS line stays a statement and sets params=2 on the routine.
    // LOCAL x := f() needs an assignment of its own; the constant in LOCAL y := 1 hangs under the
    // name.
    const Fixture cases[] = {
        {"instance methods",
         "CLASS K\nEXPORTED:\n"
         "INLINE METHOD a\n"                                // 3: empty body
         "INLINE METHOD b()\n PARAMETERS r, s\n RETURN 1\n"  // 4
         "INLINE METHOD c\n LOCAL x := f()\n RETURN x\n"    // 7
         "INLINE METHOD d(p, q)\n RETURN p\n"               // 10
         "INLINE METHOD e(p)\n LOCAL y\n RETURN y\n"        // 12
         "ENDCLASS\n",
         R"(class "K" @1
  left: section_exported @2
  method_decl flags=0x3 @3
    left: identifier "a" @3
  method_decl flags=0x3 @4
    left: identifier "b" @4
  method_decl flags=0x3 @7
    left: identifier "c" @7
  method_decl flags=0x3 @10
    left: identifier "d" @10
  method_decl flags=0x3 @12
    left: identifier "e" @12
method "@K@a" @3
  left: return @3
    left: nil @3
method "@K@b" params=2 @4
  left: parameters_stmt @5
    left: identifier "r" @5
    identifier "s" @5
  return @6
    left: expression @6
      data: integer 1 flags=0x10000 @6
method "@K@c" @7
  left: declaration 1 @8
    left: expression @8
      data: operator OP_ASSIGN @8
        left: identifier "x" @8
        right: expression @8
          data: call @8
            left: identifier "f" @8
  expression @8
    data: -> operator @8
  return @9
    left: expression @9
      data: identifier "x" @9
method "@K@d" @10
  left: parameters @10
    left: identifier "p" @10
    identifier "q" @10
  return @11
    left: expression @11
      data: identifier "p" @11
method "@K@e" @12
  left: parameters @12
    left: identifier "p" @12
  declaration 1 @13
    left: identifier "y" @13
  return @14
    left: expression @14
      data: identifier "y" @14
)",
         "W0107 3\n"},
        {"class methods",
         "CLASS K\n"
         "INLINE CLASS METHOD a\n"                            // 2: empty body
         "INLINE CLASS METHOD b()\n LOCAL x\n RETURN x\n"     // 3
         "INLINE CLASS METHOD c(p)\n RETURN p\n"              // 6
         "INLINE CLASS METHOD d(p, q)\n LOCAL y := 1\n RETURN y\n"  // 8
         "ENDCLASS\n",
         R"(class "K" @1
  left: section_hidden @0
  class_method_decl flags=0x21 @2
    left: identifier "a" @2
  class_method_decl flags=0x21 @3
    left: identifier "b" @3
  class_method_decl flags=0x21 @6
    left: identifier "c" @6
  class_method_decl flags=0x21 @8
    left: identifier "d" @8
class_method "@K@C@a" @2
  left: return @2
    left: nil @2
class_method "@K@C@b" @3
  left: declaration 1 @4
    left: identifier "x" @4
  return @5
    left: expression @5
      data: identifier "x" @5
class_method "@K@C@c" @6
  left: parameters @6
    left: identifier "p" @6
  return @7
    left: expression @7
      data: identifier "p" @7
class_method "@K@C@d" @8
  left: parameters @8
    left: identifier "p" @8
    identifier "q" @8
  declaration 1 @9
    left: identifier "y" flags=0x20000 @9
      left: integer 1 flags=0x10000 @9
  return @10
    left: expression @10
      data: identifier "y" @10
)",
         "W0107 2\n"},
        {"routines of one class do not pass to the next",
         "CLASS A\nINLINE METHOD m\n RETURN 1\nENDCLASS\nCLASS B\nHIDDEN:\nVAR v\nENDCLASS\n",
         R"(class "A" @1
  left: section_hidden @0
  method_decl flags=0x1 @2
    left: identifier "m" @2
method "@A@m" @2
  left: return @3
    left: expression @3
      data: integer 1 flags=0x10000 @3
class "B" @5
  left: section_hidden @6
  var flags=0x131 @7
    left: identifier "v" @7
)",
         ""},
    };
    // The whole tree is compared, so the place and order of the routines count as much as their
    // contents. In the last fixture a routine of A turning up after B would fail.
    testing_support::ExpectFixtures(cases, testing_support::WholeTree);
}

TEST(MemberActions, InlineMethodBodiesAreMethodBodies)
{
    // A message to super and a lone SUPER line are method forms; a body
    // without RETURN is warned about as a method's. (The body's first line
    // is scanned before the mark switches to a method body, since the
    // parser looks at it to tell declarations from statements: a lone
    // SUPER there is still a name.)
    Compiled c = Compile(InClass("INLINE METHOD init\n  super:init()\n  Super\n"));
    EXPECT_EQ(c.Codes(true), "W0107 4 method init() does not end with RETURN; RETURN NIL added\n");
    // The message to super becomes a send to SELF with a flag of its own on the method part, and
    // the lone Super becomes a call of __SUPER.
    EXPECT_EQ(c.Newest(NK_METHOD), R"(method "@K@init" @2
  left: expression @3
    data: send @3
      data: send_method flags=0x4000000 @3
        left: identifier "SELF" @3
        right: identifier "init" @3
  call @4
    left: identifier "__SUPER" @5
  return @4
    left: nil @4
)");
}

TEST(MemberActions, AnInlineMethodIsNeverDeferred)
{
    // An inline method has its body right there, so DEFERRED contradicts it. The warning leaves
    // VIRTUAL alone: the flags are 0x10003, without the 0x80 that DEFERRED puts on an ordinary
    // method.
    Compiled c = Compile(InClass("EXPORTED:\nDEFERRED VIRTUAL INLINE METHOD draw\n RETURN self\n"));
    EXPECT_EQ(c.Codes(true), "W0122 3 inline method draw cannot be DEFERRED; modifier ignored\n");
    EXPECT_EQ(c.Newest(NK_METHOD_DECL), "method_decl flags=0x10003 @3\n  left: identifier \"draw\" @3\n");
    // The class method form drops the modifier as well: its flags equal those of a plain CLASS
    // METHOD in a class without section lines.
    EXPECT_EQ(Compile(InClass("DEFERRED INLINE CLASS METHOD make\n RETURN self\n")).Newest(NK_CLASS_METHOD_DECL),
              "class_method_decl flags=0x21 @2\n  left: identifier \"make\" @2\n");
}

TEST(MemberActions, ManyInlineMethodsAllFollowTheirClass)
{
    // Enough methods to show that the list of waiting routines grows as needed and keeps its
    // order.
    constexpr int kMethods = 600;
    std::string source = "CLASS K\nEXPORTED:\n";
    for (int i = 0; i < kMethods; ++i)
        source += "INLINE METHOD m" + std::to_string(i) + "\n RETURN " + std::to_string(i) + "\n";
    // The second class has a single inline method, which must follow L and not be mixed with the
    // routines of K.
    source += "ENDCLASS\nCLASS L\nINLINE METHOD last\n RETURN 0\nENDCLASS\n";
    Compiled c = Compile(source);
    EXPECT_EQ(c.Codes(), "");
    std::vector<std::string> chain;
    // The top-level nodes form a list from the root through next, ended by index 0. For the
    // classes and methods here the node's data is the name.
    for (uintptr_t n = c.graph->root; n; n = c.graph->nodes[n].next)
        chain.push_back(reinterpret_cast<const char *>(c.graph->nodes[n].data));
    // The 600 routines plus K, L and the one routine of L make 603. The checks below index the
    // list, so a wrong length has to stop the test here.
    ASSERT_EQ(chain.size(), kMethods + 3u);
    EXPECT_EQ(chain[0], "K");
    for (int i = 0; i < kMethods; ++i)
        EXPECT_EQ(chain[1 + i], "@K@m" + std::to_string(i));
    EXPECT_EQ(chain[kMethods + 1], "L");
    EXPECT_EQ(chain[kMethods + 2], "@L@last");
}

// The calls that members of a PUBLISHED section make, without those of the
// class frame around them.
struct PublishedCase {
    const char *members;  // the members of the PUBLISHED section
    // The calls in the order they must be made, without the frame that PublishedCalls takes off.
    Calls calls;
    const char *codes;
};

Calls PublishedCalls(const std::string &members)
{
    Calls all = ComponentCalls("CLASS K FROM B\nPUBLISHED:\n" + members + "ENDCLASS\n");
    // The frame: the run and the label, then the members' calls up to the
    // generated declarations (whose ACCESS and ASSIGN methods call the
    // model as well), and the class's end.
    const Calls head = {"ResetComponentModel()", "BeginPublished()"};
    const Calls tail = {"SetBaseClasses(#N)", "EndClass(K)"};
    // The declarations generated for the published members call the model too, so the members' own
    // calls end where the generated ones are inserted.
    auto generated = std::find(all.begin(), all.end(), "InsertDeclarations()");
    // The length is tested first, since the comparisons of head and tail would otherwise read
    // outside a short list.
    if (all.size() < head.size() + tail.size() || !std::equal(head.begin(), head.end(), all.begin()) ||
        !std::equal(tail.begin(), tail.end(), all.end() - tail.size()) || generated == all.end())
        return all;  // shows the whole listing when the frame differs
    // For PROPERTY Size AS Numeric this leaves three calls, SetMemberType, SetPropertyOptions and
    // AddProperty, from between BeginPublished and InsertDeclarations.
    return Calls(all.begin() + head.size(), generated);
}

// Compiles each case twice, once for its calls and once for its messages, so a case may expect
// both, as those with a syntax error do.
void ExpectPublished(std::span<const PublishedCase> cases)
{
    for (const PublishedCase &c : cases) {
        EXPECT_EQ(PublishedCalls(c.members), c.calls) << c.members;
        EXPECT_EQ(Compile("CLASS K FROM B\nPUBLISHED:\n" + std::string(c.members) + "ENDCLASS\n").Codes(), c.codes)
            << c.members;
    }
}

TEST(MemberActions, PublishedMembersReachTheComponentModelInOrder)
{
    // The details of a member are passed first and the call that adds it comes last, so the model
    // has to collect them until then. A property's options come just before AddProperty, wherever
    // their words stood in the source. Two methods in one line end in a single AddMethods. After a
    // word that is not known here, such as VOLATILE or NUMBER, the error is reported and the
    // member is still added with what was understood.
    const PublishedCase cases[] = {
        {"PROPERTY Size AS Numeric READONLY NOSAVE DESCRIPTION \"The size\"\n",
         {"SetMemberType(Numeric)", "SetMemberDescription(#N)", "SetPropertyOptions(0xA3)", "AddProperty(Size)"},
         ""},
        {"PROPERTY Size AS Numeric\n", {"SetMemberType(Numeric)", "SetPropertyOptions(0x33)", "AddProperty(Size)"}, ""},
        {"PROPERTY Size AS Numeric NODEBUG NOSAVE CATEGORY \"Layout\" DESCRIPTION \"Outer size\"\n",
         {"SetMemberType(Numeric)", "SetMemberCategory(Layout)", "SetMemberDescription(#N)",
          "SetPropertyOptions(0x10B3)", "AddProperty(Size)"},
         ""},
        {"PROPERTY Size AS Numeric ASSIGNMENT HIDDEN NOSAVE\n",
         {"SetMemberType(Numeric)", "SetPropertyOptions(0x93)", "AddProperty(Size)"}, ""},
        {"PROPERTY Size AS Numeric VOLATILE\n",
         {"SetMemberType(Numeric)", "SetPropertyOptions(0x33)", "AddProperty(Size)"}, "E0200 3\n"},
        {"EVENT Click HANDLER onClick CATEGORY \"Mouse\"\nEVENT Close HANDLER onClose\n",
         {"SetMemberCategory(Mouse)", "AddEvent(Click, onClick)", "AddEvent(Close, onClose)"}, ""},
        {"DESCRIPTION \"A push button\"\nCATEGORY \"Controls\"\n",
         {"SetClassDescription(#N)", "SetClassCategory(Controls)"}, ""},
        {"METHOD press(times AS Numeric, ref how AS Logic), release AS Logic DESCRIPTION \"Press it\"\n",
         {"AddTypedParameter(-, times, Numeric)", "AddTypedParameter(ref, how, Logic)", "SetMemberType(Logic)",
          "SetMemberDescription(#N)", "AddMethods(#N)"},
         ""},
        {"METHOD lift AS Logic MESSAGE 5\n", {"SetMemberType(Logic)", "SetMessageNumber(#N)", "AddMethods(#N)"}, ""},
        {"METHOD lift AS Logic message 5\n", {"SetMemberType(Logic)", "SetMessageNumber(#N)", "AddMethods(#N)"}, ""},
        {"METHOD lift AS Logic NUMBER 5\n", {"SetMemberType(Logic)", "AddMethods(#N)"}, "E0200 3\n"},
        // Class methods are not registered.
        {"CLASS METHOD make(a AS Numeric) AS K MESSAGE 3\n",
         {"AddTypedParameter(-, a, Numeric)", "SetMemberType(K)", "SetMessageNumber(#N)", "EndUnregisteredMethod()"},
         ""},
    };
    ExpectPublished(cases);
}

// ASSIGNMENT HIDDEN (or PROTECTED, EXPORTED) names a level, not a section:
// the published members after it are still published.
TEST(MemberActions, AnAssignmentLevelKeepsThePublishedSectionOpen)
{
    // The level shows in the second digit of the options: 0x13 for HIDDEN, 0x23 for PROTECTED,
    // 0x33 for EXPORTED, which is also what a property without ASSIGNMENT gets. Had a level closed
    // the section, the members after it would make no calls.
    const PublishedCase cases[] = {
        {"PROPERTY Width AS Numeric ASSIGNMENT HIDDEN\nPROPERTY Height AS Numeric ASSIGNMENT PROTECTED\n"
         "PROPERTY Depth AS Numeric ASSIGNMENT EXPORTED\nEVENT Resize HANDLER onResize\n",
         {"SetMemberType(Numeric)", "SetPropertyOptions(0x13)", "AddProperty(Width)", "SetMemberType(Numeric)",
          "SetPropertyOptions(0x23)", "AddProperty(Height)", "SetMemberType(Numeric)", "SetPropertyOptions(0x33)",
          "AddProperty(Depth)", "AddEvent(Resize, onResize)"},
         ""},
    };
    ExpectPublished(cases);
}

TEST(MemberActions, PublishedMembersLeavePlaceholdersInTheBody)
{
    Compiled c = Compile("CLASS K FROM B\nPUBLISHED:\nDESCRIPTION \"k\"\nPROPERTY Size AS Numeric\n"
                         "EVENT Click HANDLER onClick\nEXPORTED:\nVAR v\nENDCLASS\n");
    // The generated section follows the class's own, at the ENDCLASS line
    // and the one after it (the backspaces that separate its lines count
    // none).
    EXPECT_EQ(c.Newest(NK_CLASS), R"(class "K" @1
  left: base_class @1
    left: identifier "B" @1
  section_exported @2
  marker @3
  marker @4
  marker @5
  section_exported @6
  var flags=0x133 @7
    left: identifier "v" @7
  section_exported @8
  class_method_decl flags=0x23 @9
    left: identifier "initComponent" @9
  var flags=0x133 @9
    left: identifier "Size" @9
  method_decl flags=0x403 member="Size" @9
    left: identifier "getSize" @9
  method_decl flags=0x803 member="Size" @9
    left: identifier "setSize" @9
  var flags=0x133 @9
    left: identifier "Click" @9
  method_decl flags=0x803 member="Click" @9
    left: identifier "setClick" @9
  method_decl flags=0x403 member="Click" @9
    left: identifier "getClick" @9
)");
    EXPECT_EQ(c.Codes(), "");
}

TEST(MemberActions, MessageIsAWordOfPublishedSectionsOnly)
{
    // Outside a published section the type words are not keywords, so a
    // typed method cannot be written there; the check of the keyword
    // context is seen by running the action with the scanner in ordinary
    // code.
    Compiled c = Compile("x := 5\n");
    // Puts the scanner back into ordinary code, where MESSAGE is no keyword; the action asks for
    // this context when it runs.
    ScannerResetContext();
    // Stands in for the parser's stack: index 1 to 3 are the symbols of the rule, of which the
    // action needs the word at 2 and the number at 3.
    LData rhs[4] = {};
    // The length of 8 counts the seven letters and the closing NUL.
    rhs[2].value = reinterpret_cast<uintptr_t>(MPAlloc("MESSAGE", 8));
    rhs[2].line = 7;
    rhs[3].value = SnodeInteger(c.graph, 5, rhs[2]);
    // As in a generated parser, the result starts as the first symbol, here zero; the check at the
    // end shows that a refused word leaves it so.
    LData yyval = rhs[1];
    Calls calls;
    ComponentTraceTo(&calls);
    ActionOf(385)(yyval, rhs);
    // The trace writes into a local list, so it has to be switched off before the list goes out of
    // scope.
    ComponentTraceTo(nullptr);
    EXPECT_EQ(calls, Calls{});
    // Reading the last message needs one to be there, so an empty list ends the test here.
    ASSERT_FALSE(lynerr::RunMessages().empty());
    EXPECT_EQ(lynerr::RunMessages().back().code, MSG_SYNTAX);
    EXPECT_EQ(lynerr::RunMessages().back().line, 7);
    EXPECT_EQ(yyval.value, 0u);
}

TEST(MemberActions, InlineInstanceMethodsAreNotedAsImplementations)
{
    // Three bodies are given: getSize inline, setSize as an inline class method, and setSize as a
    // method after the class. The class method shares its name with the property's generated
    // setter but is no implementation of it, so no call may mention it.
    Calls calls = ComponentCalls(
        "CLASS K FROM B\nPUBLISHED:\nPROPERTY Size AS Numeric\nEXPORTED:\n"
        "INLINE METHOD getSize\n RETURN 1\nINLINE CLASS METHOD setSize(v)\n RETURN v\nENDCLASS\n"
        "METHOD setSize(v)\n RETURN v\n");
    // Guards the step three back from the end. The calls before those are left unchecked here.
    ASSERT_GE(calls.size(), 3u);
    // The notes follow EndClass, because the inline routine is placed after its class, just before
    // the method written outside it.
    EXPECT_EQ(Calls(calls.end() - 3, calls.end()),
              (Calls{"EndClass(K)", "NoteMethodImplementation(@K@getSize)", "NoteMethodImplementation(@K@setSize)"}));
}

}  // namespace
