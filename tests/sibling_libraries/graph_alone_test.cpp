// The graph library on its own: this program links lyngraph (and the
// message library under it) but not the front end, builds a small graph
// with the typed constructors and prints it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lyngraph.h"

namespace {

LData Pos(int line) { return LData{0, 0, line, line, 0}; }
char *Text(const char *s) { return MPShared(s, std::strlen(s)); }

std::string TextForm(_sgraph *g)
{
    char *buffer = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&buffer, &size);
    SgraphWriteText(g, out);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// FUNCTION MAIN(x) / WHILE x < 10 / x := x + 1 / END / RETURN "done"
TEST(GraphLibraryAlone, BuildsAndPrintsAGraph)
{
    _sgraph *g = Sgraph(0);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->pragmas, nullptr);  // Sgraph makes the pragma vector itself

    // One constructor per statement, so that the indices do not depend on
    // the order in which a call's arguments are evaluated.
    uint32_t f = SnodeFunction(g, Text("MAIN"), Pos(1));
    g->root = f;
    uint32_t params = Snode(g, NK_PARAMETERS, Pos(1));
    uint32_t x = SnodeIdentifier(g, Text("x"), Pos(1));
    SnodeSetLeft(g, f, params);
    SnodeSetLeft(g, params, x);

    uint32_t loop = SnodeWhile(g, Pos(2));
    uint32_t tested = SnodeIdentifier(g, Text("x"), Pos(2));
    uint32_t ten = SnodeInteger(g, 10, Pos(2));
    uint32_t less = BuildBinaryOperation(g, 60, tested, ten);
    uint32_t assign = SnodeOperator(g, 357, Pos(3));
    uint32_t target = SnodeIdentifier(g, Text("x"), Pos(3));
    uint32_t added = SnodeIdentifier(g, Text("x"), Pos(3));
    uint32_t one = SnodeInteger(g, 1, Pos(3));
    SnodeSetLeftRight(g, assign, target, BuildBinaryOperation(g, 43, added, one));
    uint32_t body = SnodeExpression(g, assign, Pos(3));
    auto *record = reinterpret_cast<SLOOP *>(SgraphNode(g, loop).data);
    record->cond = less;
    record->body = body;
    SnodeAppendNext(g, params, loop);

    uint32_t ret = Snode(g, NK_RETURN, Pos(5));
    SnodeSetLeft(g, ret, SnodeString(g, Text("done"), Pos(5)));
    SnodeAppendNext(g, params, ret);

    // The same x is one pool copy.
    EXPECT_EQ(SgraphNode(g, x).data, SgraphNode(g, added).data);
    EXPECT_EQ(TextForm(g),
              "graph: nodes 15, root #1\n"
              "#1 function \"MAIN\" line 1\n"
              "  left: #2 parameters line 1\n"
              "    left: #3 identifier \"x\" line 1\n"
              "  #4 while {cond #7 body #13} line 2\n"
              "    cond: #7 binary_op 60 (<) line 2\n"
              "      left: #5 identifier \"x\" line 2\n"
              "      right: #6 integer 10 line 2\n"
              "    body: #13 expression #8 line 3\n"
              "      data: #8 operator 357 (:=) line 3\n"
              "        left: #9 identifier \"x\" line 3\n"
              "        right: #12 binary_op 43 (+) line 3\n"
              "          left: #10 identifier \"x\" line 3\n"
              "          right: #11 integer 1 line 3\n"
              "  #14 return line 5\n"
              "    left: #15 string \"done\" line 5\n");
    SgraphDelete(g);
}

}  // namespace
