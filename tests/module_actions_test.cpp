// Module, routine and declaration actions: the top-level chain, MAIN,
// routine bodies and their RETURN, declarations and their initializers.
#include <gtest/gtest.h>

#include "compile_support.h"

namespace {

using testing_support::Compile;
using testing_support::CompileOptions;
using testing_support::Fixture;

// Each test compiles short sources and compares the printed tree, the message codes or both with
// literal text. A fixture row holds a name, the source, the expected tree and the expected codes;
// ExpectFixtures runs the rows, with CompileOptions where a test changes the defaults, and other
// tests call Compile directly. In a tree, indentation is nesting, "left", "right" and "data" name
// the link to a child, a line without such a label is the next node of the same chain, and @n is
// the source line. Codes are listed as code and line, one message to a line.
TEST(ModuleActions, StatementsBeforeTheFirstRoutineFormMain)
{
    const Fixture cases[] = {
        {"statements only", "x := 1\n",
         R"(function "MAIN" @1
  left: expression @1
    data: operator OP_ASSIGN @1
      left: identifier "x" @1
      right: integer 1 flags=0x10000 @1
  return @1
    left: nil @1
)",
         "W0106 1\n"},
        {"file declarations stay ahead of the routines", "LOCAL a\nFUNCTION f\nRETURN 1\n",
         R"(declaration 1 @1
  left: identifier "a" @1
function "f" @2
  left: return @3
    left: expression @3
      data: integer 1 flags=0x10000 @3
)",
         ""},
        {"empty routines get RETURN NIL silently, others warn",
         "PROCEDURE p\nPROCEDURE q\nx := 1\nFUNCTION f\nRETURN 1\nFUNCTION g\n",
         R"(function "p" @1
  left: return @1
    left: nil @1
function "q" @2
  left: expression @3
    data: operator OP_ASSIGN @3
      left: identifier "x" @3
      right: integer 1 flags=0x10000 @3
  return @3
    left: nil @3
function "f" @4
  left: return @5
    left: expression @5
      data: integer 1 flags=0x10000 @5
function "g" @6
  left: return @6
    left: nil @6
)",
         "W0106 3\nW0105 6\n"},
        {"a MAIN whose statements were all dropped still ends with RETURN", "x := )\n",
         R"(function "MAIN" @1
  left: return @1
    left: nil @1
)",
         "E0200 1\n"},
    };
    testing_support::ExpectFixtures(cases, testing_support::WholeTree);
}

TEST(ModuleActions, WithoutImplicitMainTheStatementsAreDroppedOnce)
{
    CompileOptions noMain;
    noMain.implicitMain = false;
    const Fixture cases[] = {
        {"statements", "x := 1\ny := 2\nFUNCTION f\nRETURN 1\n",
         R"(function "f" @3
  left: return @4
    left: expression @4
      data: integer 1 flags=0x10000 @4
)",
         "E0204 1\n"},
        {"declarations then statements: the statements' line", "LOCAL a\nx := 1\nFUNCTION f\nRETURN 1\n",
         R"(function "f" @3
  left: return @4
    left: expression @4
      data: integer 1 flags=0x10000 @4
)",
         "E0204 2\n"},
        {"statements only", "x := 1\n", "", "E0204 1\n"},
    };
    testing_support::ExpectFixtures(cases, testing_support::WholeTree, noMain);
}

TEST(ModuleActions, LocalInitializersBecomeStatementsAfterTheDeclarations)
{
    // A constant LOCAL initializer stays under its identifier, marked 0x20000, and needs no
    // statement; -2 counts because it is already the single integer -2. The initializers of y and
    // z become assignments, z[2, 3] as z := ARRAY(2, 3). Each is run by an expression placed after
    // the STATIC declaration and before the PRIVATE one; "-> operator" there refers to the
    // operator node already printed under the declaration, not to a second copy. STATIC and
    // PRIVATE keep their assignments inside the declaration, even for the constant p := 1.
    const Fixture cases[] = {
        {"LOCAL constant, call and array; STATIC call; PRIVATE constant",
         "FUNCTION f(a)\nLOCAL x := 1, y := g(), z[2, 3]\nSTATIC s := h()\nPRIVATE p := 1\nRETURN x\n",
         R"(function "f" @1
  left: parameters @1
    left: identifier "a" @1
  declaration 1 @2
    left: identifier "x" flags=0x20000 @2
      left: integer 1 flags=0x10000 @2
    expression @2
      data: operator OP_ASSIGN @2
        left: identifier "y" @2
        right: expression @2
          data: call @2
            left: identifier "g" @2
    expression @2
      data: operator OP_ASSIGN @2
        left: identifier "z" @2
        right: call @2
          left: identifier "ARRAY" @2
          integer 2 flags=0x10000 @2
          integer 3 flags=0x10000 @2
  declaration 16 @3
    left: expression @3
      data: operator OP_ASSIGN @3
        left: identifier "s" @3
        right: expression @3
          data: call @3
            left: identifier "h" @3
  expression @2
    data: -> operator @2
  expression @2
    data: -> operator @2
  declaration 256 @4
    left: expression @4
      data: operator OP_ASSIGN @4
        left: identifier "p" @4
        right: expression @4
          data: integer 1 flags=0x10000 @4
  return @5
    left: expression @5
      data: identifier "x" @5
)",
         ""},
        {"a negative constant is still a constant", "PROCEDURE p\nLOCAL n := -2\nRETURN\n",
         R"(function "p" @1
  left: declaration 1 @2
    left: identifier "n" flags=0x20000 @2
      left: integer -2 flags=0x10000 @2
  return @3
    left: nil @3
)",
         ""},
    };
    testing_support::ExpectFixtures(cases, testing_support::WholeTree);
}

TEST(ModuleActions, DeclarationsCarryTheirStorageClass)
{
    // The number after "declaration" is the storage class: 2048 for FIELD, 1024 for MEMVAR, 4096
    // for REQUEST, 512 for PUBLIC, and 256 for DECLARE, the same as PRIVATE gets in the test
    // above. The IN name of a FIELD hangs on the right link. Two PARAMETERS statements with two
    // names and one name give params=2, so the lists are not added up to 3.
    const Fixture cases[] = {
        {"file-wide and statement declarations",
         "ANNOUNCE base.part\nFIELD a, b IN c\nMEMVAR m\nREQUEST r\nPROCEDURE p\nDECLARE d\nPUBLIC q\n"
         "PARAMETERS x, y\nPARAMETERS z\n",
         R"(announce "base.part" @1
declaration 2048 @2
  left: identifier "a" @2
  identifier "b" @2
  right: identifier "c" @2
declaration 1024 @3
  left: identifier "m" @3
declaration 4096 @4
  left: identifier "r" @4
function "p" params=2 @5
  left: declaration 256 @6
    left: identifier "d" @6
  declaration 512 @7
    left: identifier "q" @7
  parameters_stmt @8
    left: identifier "x" @8
    identifier "y" @8
  parameters_stmt @9
    left: identifier "z" @9
  return @9
    left: nil @9
)",
         "W0106 9\n"},
    };
    testing_support::ExpectFixtures(cases, testing_support::WholeTree);
}

TEST(ModuleActions, InitAndExitProceduresCheckTheirPriority)
{
    const Fixture cases[] = {
        {"priorities",
         "INIT PROCEDURE a\nRETURN\nINIT2 PROCEDURE b\nRETURN\nSTATIC INIT2 PROC c\nRETURN\n"
         "INIT4 PROCEDURE d\nRETURN\nEXIT PROCEDURE e\nRETURN\nEXIT2 PROCEDURE f\nRETURN\n",
         R"(function "$INIT3$a" flags=0x100000 priority=3 @1
  left: return @2
    left: nil @2
function "$INIT2$b" flags=0x100000 priority=2 @3
  left: return @4
    left: nil @4
function "$INIT2$c" flags=0x100000 priority=2 @5
  left: return @6
    left: nil @6
function "$INIT4$d" flags=0x100000 priority=4 @7
  left: return @8
    left: nil @8
function "$EXIT3$e" flags=0x200000 priority=3 @9
  left: return @10
    left: nil @10
function "$EXIT2$f" flags=0x200000 priority=2 @11
  left: return @12
    left: nil @12
)",
         "E0210 5\nE0210 7\n"},
    };
    testing_support::ExpectFixtures(cases, testing_support::WholeTree);
}

struct CodeCase {
    const char *source;
    // The exact text Codes() has to return, so an empty string means the compile must report
    // nothing at all.
    const char *codes;
};

TEST(ModuleActions, HeadingAndDeclarationErrors)
{
    // The rows work in contrasts. The reserved name is matched whole and without regard to case:
    // main and Main fail, mainly passes. A name written with & is refused in LOCAL and STATIC but
    // accepted in PRIVATE. Priority 0 has its own code, E0211, apart from the E0210 of the test
    // above. A METHOD without a class name is an error here because no class has been declared
    // that it could be given to.
    const CodeCase cases[] = {
        {"STATIC FUNCTION main\nRETURN 1\n", "E0254 1\n"},
        {"STATIC PROCEDURE Main\nRETURN\n", "E0254 1\n"},
        {"STATIC FUNCTION mainly\nRETURN 1\n", ""},
        {"PROCEDURE p\nLOCAL &x\nRETURN\n", "E0241 2\n"},
        {"PROCEDURE p\nSTATIC a, &x[2]\nRETURN\n", "E0241 2\n"},
        {"PROCEDURE p\nPRIVATE &x\nRETURN\n", ""},
        {"CONST a := 1\n", ""},
        {"EXIT0 PROCEDURE z\nRETURN\n", "E0211 1\n"},
        {"METHOD m\nRETURN 1\n", "E0278 1\n"},
        {"FUNCTION f\nRETURN\n", "W0100 2\n"},
        {"PROCEDURE p\nRETURN 1\n", "W0101 2\n"},
    };
    for (const CodeCase &c : cases)
        EXPECT_EQ(Compile(c.source).Codes(), c.codes) << c.source;
}

TEST(ModuleActions, AFunctionWithoutANameIsCompiledUnderAPlaceholder)
{
    auto c = Compile("FUNCTION\nRETURN 2\n");
    EXPECT_EQ(c.Tree(), R"(function "$errornous_name" @1
  left: return @2
    left: expression @2
      data: integer 2 flags=0x10000 @2
)");
    EXPECT_EQ(c.Codes(), "E0236 1\n");
}

TEST(ModuleActions, MethodsWithoutClassNameTakeTheLastClass)
{
    CompileOptions warn;
    warn.option18 = true;
    auto c = Compile("CLASS Foo\nENDCLASS\nMETHOD bar\nRETURN 1\nCLASS Bar\nENDCLASS\nMETHOD baz\nx := 1\n"
                     "METHOD Qux:baz()\nRETURN 1\nCLASS METHOD Foo:make\nRETURN self\nCLASS METHOD make\n",
                     warn);
    EXPECT_EQ(c.Tree(), R"(class "Foo" @1
method "@Foo@bar" @3
  left: return @4
    left: expression @4
      data: integer 1 flags=0x10000 @4
class "Bar" @5
method "@Bar@baz" @7
  left: expression @8
    data: operator OP_ASSIGN @8
      left: identifier "x" @8
      right: integer 1 flags=0x10000 @8
  return @8
    left: nil @8
method "@Qux@baz" @9
  left: return @10
    left: expression @10
      data: integer 1 flags=0x10000 @10
class_method "@Foo@C@make" @11
  left: return @12
    left: expression @12
      data: identifier "self" @12
class_method "@Bar@C@make" @13
  left: return @13
    left: nil @13
)");
    EXPECT_EQ(c.Codes(true),
              "W0112 3 method without class name: assigned to class Foo\n"
              "W0111 7 method without class name: assigned to the last class declared, Bar\n"
              "W0107 8 method Bar:baz() does not end with RETURN; RETURN NIL added\n"
              "W0111 13 method without class name: assigned to the last class declared, Bar\n"
              "W0107 13 method Bar:make() does not end with RETURN; RETURN NIL added\n");
    // Option 18 off: one class gives no warning.
    EXPECT_EQ(Compile("CLASS Foo\nENDCLASS\nMETHOD bar\nRETURN 1\n").Codes(), "");
}

TEST(ModuleActions, MethodsSeeTheFunctionFlagOfTheRoutineBefore)
{
    // A METHOD leaves inFunction as the routine before set it: after a
    // FUNCTION a body without RETURN warns both ways.
    EXPECT_EQ(Compile("CLASS K\nENDCLASS\nFUNCTION f\nRETURN 1\nMETHOD K:m\nx := 1\n").Codes(),
              "W0105 6\nW0107 6\n");
    // The same method after a PROCEDURE gives W0107 alone, since that routine leaves the flag off.
    EXPECT_EQ(Compile("CLASS K\nENDCLASS\nPROCEDURE p\nRETURN\nMETHOD K:m\nx := 1\n").Codes(), "W0107 6\n");
}

}  // namespace
