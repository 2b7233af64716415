// Accessor methods added after the parse: their node shapes, flags and
// lines, their order, the warning line for each, and the ones the
// programmer wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compile_support.h"  // RenderTree
#include "component_test_support.h"
#include "output_support.h"

namespace {

using componenttest::ComponentRun;

// The names of the top-level chain's nodes from the first one on.
std::vector<std::string> ChainNames(_sgraph *g, uintptr_t first)
{
    std::vector<std::string> out;
    for (uintptr_t n = first; n; n = g->nodes[n].next)
        out.emplace_back(reinterpret_cast<const char *>(g->nodes[n].data));
    return out;
}

struct Completed {
    std::string printed;
};

Completed Complete(_sgraph *g)
{
    testing_support::OutputToStandardOutput output;
    ::testing::internal::CaptureStdout();
    CompleteComponents(g);
    std::fflush(stdout);
    return Completed{::testing::internal::GetCapturedStdout()};
}

// A published class K with a PUBLISHED label on line 12 and these
// properties (READONLY when the name ends in "!"), then finished.
void PublishedClass(ComponentRun &r, const char *name, std::vector<std::string> properties)
{
    ComponentRun::AtLine(12);
    BeginPublished();
    for (std::string p : properties) {
        bool readOnly = !p.empty() && p.back() == '!';
        if (readOnly)
            p.pop_back();
        r.Property(p.c_str(), "Numeric", readOnly ? 0x23 : 0x33);
    }
    r.Event("Click", "onClick");  // events get no accessors
    r.Base("Bar");
    r.End(name);
}

TEST(Accessors, GetterAndSetterShapes)
{
    ComponentRun r;
    PublishedClass(r, "Foo", {"Size"});
    Completed c = Complete(r.graph());
    EXPECT_EQ(testing_support::RenderTree(r.graph(), r.graph()->root),
              "method \"@Foo@getSize\" flags=0x4433 @11\n"
              "  left: return @11\n"
              "    left: expression @11\n"
              "      data: send @11\n"
              "        data: send_var @11\n"
              "          left: identifier \"self\" @11\n"
              "          right: identifier \"Size\" @11\n"
              "        left: -> send_var @11\n"
              "method \"@Foo@setSize\" flags=0x833 @11\n"
              "  left: parameters @11\n"
              "    left: identifier \"x\" @11\n"
              "  expression @11\n"  // the statements follow the parameter list
              "    data: operator OP_ASSIGN @11\n"
              "      left: send @11\n"
              "        data: send_var @11\n"
              "          left: identifier \"self\" @11\n"
              "          right: identifier \"Size\" @11\n"
              "        left: -> send_var @11\n"
              "      right: identifier \"x\" @11\n"
              "  return @11\n"
              "    left: nil @11\n");
    EXPECT_EQ(c.printed,
              "Warning: Auto-Generating method: Foo:getSize\n"
              "Warning: Auto-Generating method: Foo:setSize\n");
}

// The two identifiers x are nodes of their own.
TEST(Accessors, SetterParameterAndValueAreTwoNodes)
{
    ComponentRun r;
    PublishedClass(r, "Foo", {"Size!", "Name"});
    Complete(r.graph());
    _sgraph *g = r.graph();
    std::vector<std::string> names = ChainNames(g, g->root);
    ASSERT_EQ(names, (std::vector<std::string>{"@Foo@getSize", "@Foo@getName", "@Foo@setName"}));
    uintptr_t setter = g->nodes[g->nodes[g->root].next].next;
    uint32_t parameter = g->nodes[g->nodes[setter].left].left;
    uint32_t expression = g->nodes[g->nodes[setter].left].next;
    uint32_t value = g->nodes[g->nodes[expression].data].right;
    EXPECT_NE(parameter, value);
    EXPECT_STREQ(reinterpret_cast<const char *>(g->nodes[value].data), "x");
}

// Class by class in the order they ended, property by property in the
// order declared, after everything the parse produced; READONLY: only the
// getter.
TEST(Accessors, OrderAndPlaceInTheTopLevelChain)
{
    ComponentRun r;
    _sgraph *g = r.graph();
    g->root = SnodeFunction(g, MPAlloc("MAIN", 5), ComponentRun::Value(0, 1));
    PublishedClass(r, "A", {"p1", "p2!"});
    PublishedClass(r, "B", {"p3"});
    Completed c = Complete(g);
    EXPECT_EQ(ChainNames(g, g->root),
              (std::vector<std::string>{"MAIN", "@A@getp1", "@A@setp1", "@A@getp2", "@B@getp3", "@B@setp3"}));
    EXPECT_EQ(c.printed,
              "Warning: Auto-Generating method: A:getp1\n"
              "Warning: Auto-Generating method: A:setp1\n"
              "Warning: Auto-Generating method: A:getp2\n"
              "Warning: Auto-Generating method: B:getp3\n"
              "Warning: Auto-Generating method: B:setp3\n");
}

// A run without a PUBLISHED keyword gets none, whatever the model holds.
TEST(Accessors, NoneWithoutPublishedKeyword)
{
    ComponentRun r;
    r.Property("Size", "Numeric");
    r.Base("Bar");
    r.End("Foo");
    Completed c = Complete(r.graph());
    EXPECT_EQ(r.graph()->root, 0u);
    EXPECT_EQ(c.printed, "");
}

// The methods the file defines (after the class or before it, in any
// letter case) are not generated.
TEST(Accessors, WrittenMethodsAreNotGenerated)
{
    const struct {
        std::vector<const char *> before, after;  // METHOD definitions, mangled
        std::vector<std::string> generated;
    } cases[] = {
        {{}, {}, {"@Foo@getSize", "@Foo@setSize"}},
        {{}, {"@Foo@getSize"}, {"@Foo@setSize"}},
        {{}, {"@FOO@GETsize"}, {"@Foo@setSize"}},
        {{"@foo@setsize"}, {}, {"@Foo@getSize"}},
        {{"@Foo@getSize"}, {"@Foo@setSize"}, {}},
        {{}, {"@Foo@getSize", "@Foo@setSize"}, {}},
        {{}, {"getSize", "@Bar@getSize", "@Foo@sizeGet"}, {"@Foo@getSize", "@Foo@setSize"}},
    };
    for (const auto &k : cases) {
        ComponentRun r;
        for (const char *m : k.before) {
            LData name = r.Text(m);
            NoteMethodImplementation(&name);
        }
        PublishedClass(r, "Foo", {"Size"});
        for (const char *m : k.after) {
            LData name = r.Text(m);
            NoteMethodImplementation(&name);
        }
        Complete(r.graph());
        EXPECT_EQ(ChainNames(r.graph(), r.graph()->root), k.generated);
    }
}

}  // namespace
