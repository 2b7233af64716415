// Operand actions: literals, subscripts, code blocks, array literals, work-area
// aliases, message sends, DO ... WITH arguments and typed parameters. Each
// case compiles a small program and looks at the node its last statement
// built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compile_support.h"
#include "component/component_model.h"
#include "component/component_state.h"

namespace {

using testing_support::Compile;
using testing_support::Compiled;

struct OperandCase {
    const char *source;
    const char *tree;
    const char *codes = "";
};

template <size_t N>
void ExpectCases(const OperandCase (&cases)[N])
{
    for (const OperandCase &k : cases) {
        SCOPED_TRACE(k.source);
        Compiled c = Compile(testing_support::WithLineEnd(k.source));
        EXPECT_EQ(c.Newest(NK_EXPRESSION), k.tree);
        EXPECT_EQ(c.Errors(), k.codes);
    }
}

TEST(OperandActions, LiteralsCarryTheLiteralFlag)
{
    const OperandCase cases[] = {
        {"\n12", "expression @2\n  data: integer 12 flags=0x10000 @2\n"},
        {".T.", "expression @1\n  data: logical 1 flags=0x10000 @1\n"},
        {".n.", "expression @1\n  data: logical 0 flags=0x10000 @1\n"},
        {"NIL", "expression @1\n  data: nil flags=0x10000 @1\n"},
        {"1.50", "expression @1\n  data: real 1.5/2 flags=0x10000 @1\n"},
        {"'abc'", "expression @1\n  data: string \"abc\" flags=0x10000 @1\n"},
        // Expanded when the program runs: no literal.
        {"'a&b'", "expression @1\n  data: macro_string \"a&b\" @1\n"},
        {"f(.PARAMLIST)", R"(expression @1
  data: call @1
    left: identifier "f" @1
    paramlist @1
)"},
    };
    ExpectCases(cases);
}

TEST(OperandActions, SubscriptsChainOnTheBase)
{
    const OperandCase cases[] = {
        {"a[i, j][k]", R"(expression @1
  data: subscript @1
    left: identifier "a" @1
    identifier "i" @1
    identifier "j" @1
    identifier "k" @1
)"},
        {"f()[1]", R"(expression @1
  data: subscript @1
    left: call @1
      left: identifier "f" @1
    integer 1 flags=0x10000 @1
)"},
    };
    ExpectCases(cases);

    // Two bracket groups and one group with two indices build the same.
    Compiled groups = Compile("a[i][j]\n");
    Compiled list = Compile("a[i, j]\n");
    EXPECT_EQ(groups.Newest(NK_EXPRESSION), list.Newest(NK_EXPRESSION));
}

TEST(OperandActions, CodeBlocksAndArrays)
{
    const OperandCase cases[] = {
        {"b := {|a| a + 1}", R"(expression @1
  data: operator OP_ASSIGN @1
    left: identifier "b" @1
    right: codeblock "{|a| a + 1}" @1
      left: identifier "a" @1
      right: binary_op CHAR_PLUS @1
        left: identifier "a" @1
        right: integer 1 flags=0x10000 @1
)"},
        // The keyword FIELD as a name is kept in capitals.
        {"b := { | x, field | x, 2 }", R"(expression @1
  data: operator OP_ASSIGN @1
    left: identifier "b" @1
    right: codeblock "{ | x, field | x, 2 }" @1
      left: identifier "x" @1
      identifier "FIELD" @1
      right: identifier "x" @1
      integer 2 flags=0x10000 @1
)"},
        {"b := {|| f()}", R"(expression @1
  data: operator OP_ASSIGN @1
    left: identifier "b" @1
    right: codeblock "{|| f()}" @1
      right: call @1
        left: identifier "f" @1
)"},
        {"x := {1, 2}", R"(expression @1
  data: operator OP_ASSIGN @1
    left: identifier "x" @1
    right: array @1
      left: integer 1 flags=0x10000 @1
      integer 2 flags=0x10000 @1
)"},
        {"\nx := {}", R"(expression @2
  data: operator OP_ASSIGN @2
    left: identifier "x" @2
    right: array @2
)"},
        // Holes are NILs: a leading one at line 0, the others at the line.
        {"\nx := {,}", R"(expression @2
  data: operator OP_ASSIGN @2
    left: identifier "x" @2
    right: array @2
      left: nil @0
      nil @2
)"},
        {"\nx := {1,}", R"(expression @2
  data: operator OP_ASSIGN @2
    left: identifier "x" @2
    right: array @2
      left: integer 1 flags=0x10000 @2
      nil @2
)"},
    };
    ExpectCases(cases);
}

TEST(OperandActions, Aliases)
{
    const OperandCase cases[] = {
        // Work-area letters A to L are numbers; M and longer names stay.
        {"a->f", "expression @1\n  data: alias @1\n    left: integer 1 @1\n    right: identifier \"f\" @1\n"},
        {"B->f", "expression @1\n  data: alias @1\n    left: integer 2 @1\n    right: identifier \"f\" @1\n"},
        {"l->f", "expression @1\n  data: alias @1\n    left: integer 12 @1\n    right: identifier \"f\" @1\n"},
        {"M->f", "expression @1\n  data: alias @1\n    left: identifier \"M\" @1\n    right: identifier \"f\" @1\n"},
        {"ab->f",
         "expression @1\n  data: alias @1\n    left: identifier \"ab\" @1\n    right: identifier \"f\" @1\n"},
        {"0->f", "expression @1\n  data: alias @1\n    left: integer 0 @1\n    right: identifier \"f\" @1\n"},
        {"9999->f",
         "expression @1\n  data: alias @1\n    left: integer 9999 @1\n    right: identifier \"f\" @1\n"},
        {"\n10000->f",
         "expression @2\n  data: alias @2\n    left: integer 10000 @2\n    right: identifier \"f\" @2\n",
         "E0246 2\n"},
        // A sign before a number applies to the whole alias expression.
        {"x := -1->f", R"(expression @1
  data: operator OP_ASSIGN @1
    left: identifier "x" @1
    right: unary_op OP_UNARY_MINUS @1
      left: alias @1
        left: integer 1 @1
        right: identifier "f" @1
)"},
        {"(n)->f", R"(expression @1
  data: alias @1
    left: expression @1
      data: identifier "n" @1
    right: identifier "f" @1
)"},
        {"&(n)->&(f)", R"(expression @1
  data: alias @1
    left: macro_expr @1
      data: expression @1
        data: identifier "n" @1
    right: macro_expr @1
      data: expression @1
        data: identifier "f" @1
)"},
        // Alias keywords: FIELD-> in front of an alias changes nothing.
        {"field->f",
         "expression @1\n  data: alias @1\n    left: identifier \"FIELD\" @1\n    right: identifier \"f\" @1\n"},
        {"Memvar->f",
         "expression @1\n  data: alias @1\n    left: identifier \"MEMVAR\" @1\n    right: identifier \"f\" @1\n"},
        {"FIELD->c->f",
         "expression @1\n  data: alias @1\n    left: integer 3 @1\n    right: identifier \"f\" @1\n"},
        {"FIELD->MEMVAR->f",
         "expression @1\n  data: alias @1\n    left: identifier \"MEMVAR\" @1\n    right: identifier \"f\" @1\n"},
        {"FIELD->FIELD->f",
         "expression @1\n  data: alias @1\n    left: identifier \"FIELD\" @1\n    right: identifier \"f\" @1\n"},
        // Aliased lists; MEMVAR (or M) cannot alias a list.
        {"a->(x, y)", R"(expression @1
  data: alias_list @1
    left: integer 1 @1
    right: expression @1
      data: identifier "x" @1
      left: expression @1
        data: identifier "y" @1
)"},
        {"\nm->(x)", R"(expression @2
  data: alias_list @2
    left: identifier "m" @2
    right: expression @2
      data: identifier "x" @2
)",
         "E0252 2\n"},
        {"\n\nMEMVAR->(x)", "expression @3\n  data: nil @3\n", "E0252 3\n"},
    };
    ExpectCases(cases);
}

TEST(OperandActions, KeywordLookupPausesForTheAliasedName)
{
    const OperandCase cases[] = {
        {"FIELD->next",
         "expression @1\n  data: alias @1\n    left: identifier \"FIELD\" @1\n    right: identifier \"next\" @1\n"},
        // After the alias expression IF is a keyword again...
        {"x := {a->while, IF(c, 1, 2)}", R"(expression @1
  data: operator OP_ASSIGN @1
    left: identifier "x" @1
    right: array @1
      left: alias @1
        left: integer 1 @1
        right: identifier "while" @1
      inline_if @1
        data: expression @1
          data: identifier "c" @1
        left: integer 1 flags=0x10000 @1
        right: integer 2 flags=0x10000 @1
)"},
        // ... after a macro expression on an alias (rule 226) ...
        {"cu->&(iif(c, 'a', 'b'))", R"(expression @1
  data: alias @1
    left: identifier "cu" @1
    right: macro_expr @1
      data: expression @1
        data: inline_if @1
          data: expression @1
            data: identifier "c" @1
          left: string "a" flags=0x10000 @1
          right: string "b" flags=0x10000 @1
)"},
        // ... and inside an aliased list.
        {"a->(IF(c, 1, 2))", R"(expression @1
  data: alias_list @1
    left: integer 1 @1
    right: expression @1
      data: inline_if @1
        data: expression @1
          data: identifier "c" @1
        left: integer 1 flags=0x10000 @1
        right: integer 2 flags=0x10000 @1
)"},
    };
    ExpectCases(cases);
}

// The parser reads the token after an alias to choose its rule: keywords
// there are keywords. A line thrown away by error recovery with an arrow in
// it leaves the keywords of the lines after it alone, in this file and the
// next.
TEST(OperandActions, KeywordsAfterAnAlias)
{
    struct Case {
        const char *source;
        const char *errors;
    } cases[] = {
        {"FOR i := FIELD->a TO 10\nNEXT\n", ""},
        {"FOR i := 1 TO FIELD->n STEP 2\nNEXT\n", ""},
        {"FOR i := MEMVAR->a TO b->c STEP M->d\nNEXT\n", ""},
        {"WHILE a->b .AND. FIELD->c\nENDDO\nIF a->b\nELSEIF FIELD->c\nENDIF\n", ""},
        {"x := ) a->f\nIF x\nENDIF\n", "E0200 1\n"},
        {"x := a->\nIF x\nENDIF\n", "E0236 1\n"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.source);
        Compiled c = Compile(k.source);
        EXPECT_EQ(c.Errors(), k.errors);
        Compiled next = Compile("IF y\nENDIF\n");
        EXPECT_EQ(next.Errors(), "");
    }
}

TEST(OperandActions, MessageSends)
{
    const OperandCase cases[] = {
        {"o:v", R"(expression @1
  data: send @1
    data: send_var @1
      left: identifier "o" @1
      right: identifier "v" @1
)"},
        {"o:m(1, 2)", R"(expression @1
  data: send @1
    data: send_method @1
      left: identifier "o" @1
      right: identifier "m" @1
      integer 1 flags=0x10000 @1
      integer 2 flags=0x10000 @1
)"},
        // The chain is its last message; the receiver is at its far end.
        {"o:a:b()", R"(expression @1
  data: send @1
    data: send_method @1
      left: send_var @1
        left: identifier "o" @1
        right: identifier "a" @1
      right: identifier "b" @1
)"},
        {"\n\n::v", R"(expression @3
  data: send @3
    data: send_var @3
      left: identifier "SELF" @3
      right: identifier "v" @3
)"},
        {"f(1):v", R"(expression @1
  data: send @1
    data: send_var @1
      left: call @1
        left: identifier "f" @1
        integer 1 flags=0x10000 @1
      right: identifier "v" @1
)"},
        {"IF(c, a, b):v", R"(expression @1
  data: send @1
    data: send_var @1
      left: inline_if @1
        data: expression @1
          data: identifier "c" @1
        left: identifier "a" @1
        right: identifier "b" @1
      right: identifier "v" @1
)"},
        {"IF(.F., a, b):v", R"(expression @1
  data: send @1
    data: send_var @1
      left: identifier "b" @1
      right: identifier "v" @1
)"},
        {"a[1]:v()", R"(expression @1
  data: send @1
    data: send_method @1
      left: subscript @1
        left: identifier "a" @1
        integer 1 flags=0x10000 @1
      right: identifier "v" @1
)"},
        {"(o, p):v", R"(expression @1
  data: send @1
    data: send_var @1
      left: expression @1
        data: identifier "o" @1
        left: expression @1
          data: identifier "p" @1
      right: identifier "v" @1
)"},
    };
    ExpectCases(cases);
}

TEST(OperandActions, SuperSendsInsideMethods)
{
    const OperandCase cases[] = {
        {"METHOD Foo:bar\nRETURN super:m()\n", R"(expression @2
  data: send @2
    data: send_method flags=0x4000000 @2
      left: identifier "SELF" @2
      right: identifier "m" @2
)"},
        // A method without its class still compiles as a method; the last
        // message carries the flag.
        {"METHOD bar\nRETURN Super:a:b\n", R"(expression @2
  data: send @2
    data: send_var flags=0x4000000 @2
      left: send_var @2
        left: identifier "SELF" @2
        right: identifier "a" @2
      right: identifier "b" @2
)",
         "E0278 1\n"},
        {"FUNCTION f\nRETURN super:m()\n", R"(expression @2
  data: send @2
    data: send_method @2
      left: identifier "super" @2
      right: identifier "m" @2
)"},
    };
    ExpectCases(cases);
}

TEST(OperandActions, DoWithPassesVariablesByReference)
{
    const OperandCase cases[] = {
        // Variables, subscripts, MEMVAR aliases and instance variables by
        // reference; FIELD aliases, method calls and other values by value.
        {"DO p WITH a, &m, b[1], M->x, MEMVAR->x, FIELD->x, o:v, o:m(), a + 1, (a)", R"(expression @1
  data: call @1
    left: identifier "p" @1
    byref @1
      left: identifier "a" @1
    byref @1
      left: macro_var "&m" @1
    byref @1
      left: subscript @1
        left: identifier "b" @1
        integer 1 flags=0x10000 @1
    byref @1
      left: alias @1
        left: identifier "M" @1
        right: identifier "x" @1
    byref @1
      left: alias @1
        left: identifier "MEMVAR" @1
        right: identifier "x" @1
    alias @1
      left: identifier "FIELD" @1
      right: identifier "x" @1
    byref @1
      left: send @1
        data: send_var @1
          left: identifier "o" @1
          right: identifier "v" @1
    send @1
      data: send_method @1
        left: identifier "o" @1
        right: identifier "m" @1
    binary_op CHAR_PLUS @1
      left: identifier "a" @1
      right: integer 1 flags=0x10000 @1
    byref @1
      left: identifier "a" @1
)"},
        // "@" forms, and skipped arguments.
        {"DO p WITH @a, @&m, @FIELD->x, @b[1], @o:m(), , ", R"(expression @1
  data: call @1
    left: identifier "p" @1
    byref @1
      left: identifier "a" @1
    byref @1
      left: macro_var "&m" @1
    byref @1
      left: alias @1
        left: identifier "FIELD" @1
        right: identifier "x" @1
    byref @1
      left: subscript @1
        left: identifier "b" @1
        integer 1 flags=0x10000 @1
    byref @1
      left: send @1
        data: send_method @1
          left: identifier "o" @1
          right: identifier "m" @1
    nil @1
    nil @1
)"},
        {"f(@a, @o:v)", R"(expression @1
  data: call @1
    left: identifier "f" @1
    byref @1
      left: identifier "a" @1
    byref @1
      left: send @1
        data: send_var @1
          left: identifier "o" @1
          right: identifier "v" @1
)"},
    };
    ExpectCases(cases);
}

// The chain that starts at the first identifier named first.
std::string ChainFrom(const Compiled &c, const char *first)
{
    for (uint32_t n = 1; n < c.graph->count; ++n) {
        const SNODE &node = c.graph->nodes[n];
        if (node.kind == NK_IDENTIFIER && node.data && std::string(reinterpret_cast<const char *>(node.data)) == first)
            return testing_support::RenderTree(c.graph, n);
    }
    return "";
}

// The typed parameters the component model holds, as prefix|name|type in
// the order they were registered, wherever they went: to a typed method of
// a finished class or of the current one, or still pending.
std::vector<std::string> RegisteredTypedParameters()
{
    std::vector<std::string> out;
    auto add = [&out](const MemberList &parameters) {
        for (const ComponentMember *p = parameters.head; p; p = p->next)
            out.push_back(std::string(p->extra.CStr()) + "|" + p->name.CStr() + "|" + p->type.CStr());
    };
    auto addMethods = [&add](const ComponentClass &c) {
        for (const ComponentMember *m = c.methods.head; m; m = m->next)
            add(static_cast<const MethodMember *>(m)->parameters);
    };
    const ComponentModel &model = TheComponentModel();
    for (const ComponentMember *c = model.finishedClasses.head; c; c = c->next)
        addMethods(*static_cast<const ComponentClass *>(c));
    addMethods(model.currentClass);
    add(model.pendingParameters);
    return out;
}

// Typed parameters and the keyword names EVENT and HANDLER exist only where
// the scanner knows them as keywords: after PUBLISHED.
TEST(OperandActions, TypedParametersAndKeywordNames)
{
    Compiled c = Compile(
        "CLASS Foo FROM Bar\n"
        "PUBLISHED:\n"
        "VAR Field, event, handler\n"
        "METHOD m(a AS Numeric, REF b AS Date, val c AS Logic, ref d AS Char, e) AS Logic\n"
        "ENDCLASS\n");
    EXPECT_EQ(c.Errors(), "E0301 4\n");  // the prefix val
    EXPECT_EQ(RegisteredTypedParameters(),
              (std::vector<std::string>{"|a|Numeric", "REF|b|Date", "|c|Logic", "ref|d|Char"}));
    EXPECT_EQ(ChainFrom(c, "a"), "identifier \"a\" @4\nidentifier \"b\" @4\nidentifier \"c\" @4\n"
                                 "identifier \"d\" @4\nidentifier \"e\" @4\n");
    EXPECT_EQ(ChainFrom(c, "FIELD"), "identifier \"FIELD\" @3\nidentifier \"EVENT\" @3\nidentifier \"HANDLER\" @3\n");

    // A new run starts with none.
    Compiled next = Compile("x := 1\n");
    EXPECT_TRUE(RegisteredTypedParameters().empty());
}

}  // namespace
