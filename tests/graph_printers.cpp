// Syntax graph: the tree, JSON and DOT printers, on a small hand-built graph
// (expected output below), on shared and cyclic links, and on chains of a
// million nodes printed from a thread with a small stack.
#include <gtest/gtest.h>

#include <pthread.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "lyngraph.h"

namespace {

// Without a stream line the line is used for both, so Pos(4) gives 4 and 4, while Pos(2, 12) keeps
// them apart. The text printer shows "stream" only in the second case.
LData Pos(int line, int streamLine = 0) { return LData{0, 0, line, streamLine ? streamLine : line, 0}; }
// Copies the string with its terminator into the current graph's arena, so the graph under
// construction must be current, and the copy goes away with it.
char *Text(const char *s) { return MPAlloc(s, std::strlen(s) + 1); }

// Runs a printer on a memory stream and returns what it wrote. The stream sets buffer and size
// reliably only once flushed or closed, so fclose has to come before the string is built, and the
// buffer is then ours to free.
std::string Capture(void (*writer)(_sgraph *, FILE *), _sgraph *g)
{
    char *buffer = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&buffer, &size);
    writer(g, out);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// FUNCTION MAIN(x) with a FOR loop whose condition reuses the loop variable
// and x, a message send whose data and left share one node, a folded real,
// a rewritten kind, and a method member with a text memberInfo after it.
void BuildFixture(_sgraph *g)
{
    // Indices follow the order of creation, and the expected outputs name them (#1 here to #19 for
    // the marker). Adding or moving a constructor call renumbers everything after it.
    uint32_t f = SnodeFunction(g, Text("MAIN"), Pos(1));
    SgraphNode(g, f).paramCount = 1;
    g->root = f;
    uint32_t p = Snode(g, NK_PARAMETERS, Pos(1));
    uint32_t x = SnodeIdentifier(g, Text("x"), Pos(1));
    SnodeSetLeft(g, f, p);
    SnodeSetLeft(g, p, x);

    uint32_t loop = SnodeFor(g, Pos(2, 12));
    // Appends to the end of the chain that starts at p, so the loop follows the parameters and the
    // return added later follows the loop.
    SnodeAppendNext(g, p, loop);
    uint32_t i = SnodeIdentifier(g, Text("i"), Pos(2, 12));
    uint32_t assign = SnodeOperator(g, 357, Pos(2, 12));
    uint32_t one = SnodeInteger(g, 1, Pos(2, 12));
    SgraphNode(g, one).flags = 0x10000;
    // This second "i" is created while the arguments are evaluated, after the constant, so the
    // left operand is #8 and the right one #7.
    SnodeSetLeftRight(g, assign, SnodeIdentifier(g, Text("i"), Pos(2, 12)), one);
    auto *record = reinterpret_cast<SLOOP *>(SgraphNode(g, loop).data);
    record->var = i;
    record->init = SnodeExpression(g, assign, Pos(2, 12));
    // Links the existing nodes #5 and #3 instead of making new ones; the text printer must then
    // show references in place of a second copy.
    record->cond = BuildBinaryOperation(g, 350, i, x);

    uint32_t message = SnodeSendVar(g, 3);
    SnodeSetLeft(g, message, SnodeIdentifier(g, Text("self"), 3));
    uint32_t member = SnodeIdentifier(g, Text("size"), 3);
    // Only the kind changes. The data class set by SnodeIdentifier stays SDATA_TEXT, so the
    // printers still show "size" as text.
    SgraphNode(g, member).kind = NK_HASH_OPERAND;
    SnodeSetRight(g, message, member);
    uint32_t send = Snode(g, NK_SEND, 3);
    // data is printed before left, so the message is expanded under data and left becomes "->
    // #11".
    SgraphNode(g, send).data = message;
    SnodeSetLeft(g, send, message);
    record->body = send;

    // Static because the node is given its address. Folding writes the negated value to a new
    // record, so this one still holds 1.5 the next time the fixture is built.
    static REAL64 real{1.5, 4, 1};
    uint32_t r = Snode(g, NK_RETURN, Pos(4));
    SnodeSetLeft(g, r, BuildUnaryOperation(g, 371, SnodeReal(g, &real, Pos(4))));
    SnodeAppendNext(g, p, r);

    uint32_t decl = Snode(g, NK_METHOD_DECL, Pos(6));
    SgraphNode(g, decl).flags = 0x3;
    // memberInfo is an integer field that carries a text pointer here, hence the cast.
    SgraphNode(g, decl).memberInfo = reinterpret_cast<uintptr_t>(Text("getX"));
    SnodeSetLeft(g, decl, SnodeString(g, Text("say \"hi\"\n"), Pos(6)));
    // Appended to the function's own chain, so the declaration is a sibling of the root and prints
    // without indentation.
    SnodeAppendNext(g, f, decl);
    Snode(g, NK_MARKER, 7);  // made, never linked
}

class GraphPrinters : public ::testing::Test {
protected:
    void SetUp() override { g = Sgraph(16); }
    void TearDown() override { SgraphDelete(g); }
    _sgraph *g = nullptr;
};

// A node is expanded where the walk first meets it and is "-> #n" from then on. Children are
// indented by two spaces, next siblings stay at the same depth. The header leaves out the reserved
// index 0, and the last line counts nodes that no link leads to.
const char kFixtureText[] = R"(graph: nodes 19, root #1
#1 function "MAIN" params=1 line 1
  left: #2 parameters line 1
    left: #3 identifier "x" line 1
  #4 for {var #5 init #9 cond #10 incr 0 body #14} line 2 stream 12
    var: #5 identifier "i" line 2 stream 12
    init: #9 expression #6 line 2 stream 12
      data: #6 operator 357 (:=) line 2 stream 12
        left: #8 identifier "i" line 2 stream 12
        right: #7 integer 1 flags=0x10000 (LITERAL) line 2 stream 12
    cond: #10 binary_op 350 (<=) line 2 stream 12
      left: -> #5
      right: -> #3
    body: #14 send #11 line 3
      data: #11 send_var line 3
        left: #12 identifier "self" line 3
        right: #13 hash_operand "size" line 3
      left: -> #11
  #15 return line 4
    left: #16 real -1.5/1 line 4
#17 method_decl flags=0x3 (EXPORTED) member="getX" line 6
  left: #18 string "say \"hi\"\n" line 6
(not reached from the root: 1)
)";

TEST_F(GraphPrinters, TextShowsTheTreeOnceWithReferencesForRepeats)
{
    BuildFixture(g);
    EXPECT_EQ(Capture(SgraphWriteText, g), kFixtureText);
}

TEST_F(GraphPrinters, TextOfACyclicGraphEnds)
{
    uint32_t a = Snode(g, NK_IF, Pos(1));
    uint32_t b = Snode(g, NK_LOOP, Pos(2));
    g->root = a;
    // The links are written straight into the fields, which allows cycles and an index that does
    // not exist.
    SgraphNode(g, a).next = b;
    SgraphNode(g, b).next = a;     // the root chain comes back
    SgraphNode(g, a).data = a;     // the condition is the node itself
    SgraphNode(g, b).left = 77;    // no such node
    SgraphNode(g, b).right = b;
    // The walk ends because a node already printed gives one reference line and is not entered
    // again; the final "-> #1" is the next link of #2.
    EXPECT_EQ(Capture(SgraphWriteText, g), "graph: nodes 2, root #1\n"
                                            "#1 if #1 line 1\n"
                                            "  data: -> #1\n"
                                            "#2 loop line 2\n"
                                            "  left: #77 (no such node)\n"
                                            "  right: -> #2\n"
                                            "-> #1\n");
}

TEST_F(GraphPrinters, AnEmptyGraphPrintsItsHeader)
{
    EXPECT_EQ(Capture(SgraphWriteText, g), "graph: nodes 0, root 0\n");
    EXPECT_EQ(Capture(SgraphWriteJson, g), "{\"root\":0,\"nodes\":[\n]}\n");
}

// A strict JSON syntax check: objects, arrays, strings (escapes, no raw
// control characters), numbers, true, false, null.
class JsonChecker {
public:
    // Keeps a reference, so the text must outlive the checker. A checker serves one Valid call, as
    // the position is not reset.
    explicit JsonChecker(const std::string &text) : s_(text) {}
    bool Valid()
    {
        Space();
        if (!Value())
            return false;
        Space();
        // Anything but white space after the first value makes the text invalid.
        return at_ == s_.size();
    }

private:
    bool Value()
    {
        // Value and Sequence call each other, so this limit bounds the recursion on deeply nested
        // input. A false result travels straight up to Valid, so the depth need not be restored
        // here.
        if (++depth_ > 64)
            return false;
        bool ok = false;
        // The first character decides which form to try; there is no going back to another one.
        char c = Peek();
        if (c == '{')
            ok = Sequence('}', true);
        else if (c == '[')
            ok = Sequence(']', false);
        else if (c == '"')
            ok = String();
        else if (c == '-' || (c >= '0' && c <= '9'))
            ok = Number();
        else
            ok = Word("true") || Word("false") || Word("null");
        --depth_;
        return ok;
    }
    // Handles objects and arrays alike, entered with the position on the opening bracket and left
    // just past the closing one. For objects each value must follow a string key and a colon.
    bool Sequence(char close, bool object)
    {
        ++at_;
        Space();
        // Only here may the bracket close without a value before it. After a comma the loop asks
        // for another element, so "[1,]" fails when Value meets the bracket.
        if (Peek() == close)
            return ++at_, true;
        for (;;) {
            Space();
            if (object) {
                if (!String())
                    return false;
                Space();
                if (Peek() != ':')
                    return false;
                ++at_;
                Space();
            }
            if (!Value())
                return false;
            Space();
            if (Peek() == close)
                return ++at_, true;
            if (Peek() != ',')
                return false;
            ++at_;
        }
    }
    bool String()
    {
        if (Peek() != '"')
            return false;
        for (++at_; at_ < s_.size(); ++at_) {
            // Unsigned, so that UTF-8 bytes such as 0xC3 are not negative and rejected as control
            // characters by the test against 0x20.
            unsigned char c = static_cast<unsigned char>(s_[at_]);
            if (c == '"')
                return ++at_, true;
            if (c < 0x20)
                return false;
            if (c == '\\') {
                // A backslash at the very end gives a zero here. strchr would find that zero as
                // the terminator of its list, so it is refused separately below.
                char e = ++at_ < s_.size() ? s_[at_] : '\0';
                if (e == 'u') {
                    // Needs exactly four hexadecimal digits; the last one is passed by the
                    // increment of the outer loop.
                    for (int k = 0; k < 4; ++k)
                        if (++at_ >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[at_])))
                            return false;
                } else if (!std::strchr("\"\\/bfnrt", e) || e == '\0') {
                    return false;
                }
            }
        }
        return false;
    }
    bool Number()
    {
        size_t start = at_;
        if (Peek() == '-')
            ++at_;
        // A leading zero stands alone: in "012" the rest, "12", is left unread and the caller
        // rejects it, since it is neither a separator nor the end.
        if (Peek() == '0')
            ++at_;
        else if (!Digits())
            return false;
        // The comma operator steps over the point and then asks for digits, so "1." is not a
        // number.
        if (Peek() == '.' && (++at_, !Digits()))
            return false;
        if (Peek() == 'e' || Peek() == 'E') {
            ++at_;
            if (Peek() == '+' || Peek() == '-')
                ++at_;
            if (!Digits())
                return false;
        }
        return at_ > start;
    }
    bool Digits()
    {
        size_t start = at_;
        while (Peek() >= '0' && Peek() <= '9')
            ++at_;
        return at_ > start;
    }
    bool Word(const char *w)
    {
        size_t n = std::strlen(w);
        // compare cuts the length at the end of the text, so a word that is cut short just fails
        // to match and the position stays put for the next word.
        if (s_.compare(at_, n, w) != 0)
            return false;
        at_ += n;
        return true;
    }
    void Space()
    {
        while (at_ < s_.size() && std::strchr(" \t\r\n", s_[at_]))
            ++at_;
    }
    // Gives a zero at the end of the text, which lets callers compare characters without a bounds
    // check of their own.
    char Peek() const { return at_ < s_.size() ? s_[at_] : '\0'; }

    const std::string &s_;
    size_t at_ = 0;
    int depth_ = 0;
};

// Moves on by one character after each match, so overlapping matches count as well: "aa" occurs
// twice in "aaa".
size_t Occurrences(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(GraphPrinters, JsonListsEveryNodeAndParses)
{
    BuildFixture(g);
    std::string json = Capture(SgraphWriteJson, g);
    EXPECT_TRUE(JsonChecker(json).Valid()) << json;
    // rfind with position 0 can match only at the start, which makes this a test of the prefix.
    EXPECT_EQ(json.rfind("{\"root\":1,\"nodes\":[\n{\"id\":1,", 0), 0u);
    // Every node has an object, including the marker that the root does not reach: 19 objects for
    // a count of 20.
    EXPECT_EQ(Occurrences(json, "{\"id\":"), g->count - 1);
    EXPECT_NE(json.find("{\"id\":4,\"kind\":51,\"kindName\":\"for\",\"data\":"
                        "{\"var\":5,\"init\":9,\"cond\":10,\"incr\":0,\"body\":14},"
                        "\"next\":15,\"left\":0,\"right\":0,\"flags\":0,\"line\":2,\"streamLine\":12,"
                        "\"priority\":0,\"paramCount\":0,\"memberInfo\":0}"),
              std::string::npos);
    EXPECT_NE(json.find("\"kindName\":\"hash_operand\",\"data\":\"size\""), std::string::npos);
    // The fold changed the sign alone; width and decimals come from the record of the scanned
    // value.
    EXPECT_NE(json.find("\"data\":{\"value\":-1.5,\"width\":4,\"decimals\":1}"), std::string::npos);
    EXPECT_NE(json.find("\"kindName\":\"method_decl\",\"data\":null"), std::string::npos);
    EXPECT_NE(json.find("\"memberInfo\":\"getX\"}"), std::string::npos);
}

// Class and member nodes: flag words by name, set bits without a name as
// the rest in hexadecimal.
void BuildClass(_sgraph *g)
{
    // The class is #1 and its members follow as #2 to #5, the numbers the expected outputs use.
    uint32_t c = SnodeStaticClass(g, Text("Shape"), Pos(1));
    SgraphNode(g, c).flags = 0x80800000;  // STATIC FREEZE CLASS
    g->root = c;
    uint32_t var = Snode(g, NK_VAR, Pos(3));
    SgraphNode(g, var).flags = 0x11B2;
    SnodeSetLeft(g, c, var);
    uint32_t shared = Snode(g, NK_CLASS_VAR, Pos(4));
    SgraphNode(g, shared).flags = 0xB31;
    // Each append starts from var and goes to the end of the chain, so the members keep the order
    // in which they are added.
    SnodeAppendNext(g, var, shared);
    uint32_t method = Snode(g, NK_CLASS_METHOD_DECL, Pos(5));
    SgraphNode(g, method).flags = 0x4080423;
    SnodeAppendNext(g, var, method);
    // Has no flags at all, to show how the printers treat an empty flag word on a kind whose flags
    // have names.
    uint32_t plain = Snode(g, NK_METHOD_IS, Pos(6));
    SnodeAppendNext(g, var, plain);
}

TEST_F(GraphPrinters, ClassAndMemberFlagsHaveNames)
{
    BuildClass(g);
    // One name may stand for several bits: the fixture's 0x3 prints as EXPORTED alone. In #4 the
    // bit 0x4000000 has no name and is shown as a number at the end.
    EXPECT_EQ(Capture(SgraphWriteText, g), R"(graph: nodes 5, root #1
#1 static_class "Shape" flags=0x80800000 (FREEZE|STATIC) line 1
  left: #2 var flags=0x11B2 (PROTECTED|ASSIGN_EXPORTED|NOSAVE|VAR|NODEBUG/NODESIGN) line 3
  #3 class_var flags=0xB31 (HIDDEN|ASSIGN_EXPORTED|VAR|CLASS|SHARED) line 4
  #4 class_method_decl flags=0x4080423 (EXPORTED|CLASS|ACCESS|OVERRIDE|0x4000000) line 5
  #5 method_is line 6
)");
    std::string json = Capture(SgraphWriteJson, g);
    EXPECT_TRUE(JsonChecker(json).Valid()) << json;
    // JSON has no hexadecimal numbers, so 0x80800000 appears in decimal, and unsigned, as
    // 2155872256.
    EXPECT_NE(json.find("\"flags\":2155872256,\"flagNames\":[\"FREEZE\",\"STATIC\"],\"line\":1"), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"flagNames\":[\"EXPORTED\",\"CLASS\",\"ACCESS\",\"OVERRIDE\",\"0x4000000\"]"),
              std::string::npos);
    // A kind with named flags gets an empty list when none is set, whereas the "for" loop in the
    // fixture has no flagNames member at all.
    EXPECT_NE(json.find("\"kindName\":\"method_is\",\"data\":null,\"next\":0,\"left\":0,\"right\":0,"
                        "\"flags\":0,\"flagNames\":[],"),
              std::string::npos);
    std::string dot = Capture(SgraphWriteDot, g);
    EXPECT_NE(dot.find("n1 [label=\"#1 static_class\\n\\\"Shape\\\"\\nFREEZE|STATIC\"];"), std::string::npos) << dot;
    EXPECT_NE(dot.find("n5 [label=\"#5 method_is\"];"), std::string::npos) << dot;
}

// Named after its file, a graph's JSON object begins with "file" and its
// DOT graph has the name as its label, both escaped; the rest is the same.
TEST_F(GraphPrinters, ANamedGraphNamesItsFile)
{
    BuildClass(g);
    const std::string json = Capture(SgraphWriteJson, g), dot = Capture(SgraphWriteDot, g);
    // Does the work of Capture for writers that take a file name as a third argument.
    auto named = [&](void (*writer)(_sgraph *, FILE *, const char *), const char *file) {
        char *buffer = nullptr;
        size_t size = 0;
        FILE *out = open_memstream(&buffer, &size);
        writer(g, out, file);
        std::fclose(out);
        std::string text(buffer, size);
        std::free(buffer);
        return text;
    };
    const std::string namedJson = named(SgraphWriteNamedJson, "a \"b\"\\c.src");
    EXPECT_TRUE(JsonChecker(namedJson).Valid()) << namedJson;
    // The unnamed output without its opening brace is the rest of the named one, so substr(1)
    // drops that brace.
    EXPECT_EQ(namedJson, "{\"file\":\"a \\\"b\\\"\\\\c.src\"," + json.substr(1));
    // The label lines go in just before the root line. DOT output replaces each byte outside
    // printable ASCII by "?", so the control byte and the two bytes of the accented letter give
    // three of them.
    EXPECT_EQ(named(SgraphWriteNamedDot, "a \"b\"\\c\x01\xc3\xa9.src"),
              dot.substr(0, dot.find("  root")) + "  label=\"a \\\"b\\\"\\\\c???.src\";\n  labelloc=t;\n" +
                  dot.substr(dot.find("  root")));
}

TEST_F(GraphPrinters, JsonEscapesTextsAndKeepsValues)
{
    static char text[] = "q\"b\\s\n\x01\x7f\xc3\xa9\xff/";
    static REAL64 tenth{0.1, 3, 1};
    uint32_t s = SnodeString(g, text, Pos(1));
    SnodeReal(g, &tenth, Pos(2));
    SnodeIdentifier(g, nullptr, Pos(3));
    SnodeWhile(g, Pos(4));
    uint32_t i = SnodeInteger(g, -42, Pos(5));
    // Shows that line is printed as a signed number.
    SgraphNode(g, i).line = -1;
    // The other four nodes are not linked to the root, yet they must be listed as well.
    g->root = s;
    // The whole output is compared, so the order of members and the line breaks count too. A
    // "while" shows only cond and body of its loop record, and a missing text is null.
    const char *expected =
        "{\"root\":1,\"nodes\":[\n"
        "{\"id\":1,\"kind\":6,\"kindName\":\"string\",\"data\":\"q\\\"b\\\\s\\u000A\\u0001\\u007F\xc3\xa9\\u00FF/\","
        "\"next\":0,\"left\":0,\"right\":0,\"flags\":0,\"flagNames\":[],\"line\":1,\"streamLine\":1,\"priority\":0,"
        "\"paramCount\":0,\"memberInfo\":0},\n"
        "{\"id\":2,\"kind\":5,\"kindName\":\"real\",\"data\":{\"value\":0.1,\"width\":3,\"decimals\":1},"
        "\"next\":0,\"left\":0,\"right\":0,\"flags\":0,\"flagNames\":[],\"line\":2,\"streamLine\":2,\"priority\":0,"
        "\"paramCount\":0,\"memberInfo\":0},\n"
        "{\"id\":3,\"kind\":1,\"kindName\":\"identifier\",\"data\":null,"
        "\"next\":0,\"left\":0,\"right\":0,\"flags\":0,\"flagNames\":[],\"line\":3,\"streamLine\":3,\"priority\":0,"
        "\"paramCount\":0,\"memberInfo\":0},\n"
        "{\"id\":4,\"kind\":50,\"kindName\":\"while\",\"data\":{\"cond\":0,\"body\":0},"
        "\"next\":0,\"left\":0,\"right\":0,\"flags\":0,\"line\":4,\"streamLine\":4,\"priority\":0,"
        "\"paramCount\":0,\"memberInfo\":0},\n"
        "{\"id\":5,\"kind\":2,\"kindName\":\"integer\",\"data\":-42,"
        "\"next\":0,\"left\":0,\"right\":0,\"flags\":0,\"flagNames\":[],\"line\":-1,\"streamLine\":5,\"priority\":0,"
        "\"paramCount\":0,\"memberInfo\":0}\n"
        "]}\n";
    std::string json = Capture(SgraphWriteJson, g);
    EXPECT_EQ(json, expected);
    EXPECT_TRUE(JsonChecker(json).Valid());
}

TEST_F(GraphPrinters, JsonRealsReadBackExactly)
{
    // A third has no finite binary or decimal form, 1e300 and -2.5e-308 lie near the ends of the
    // normal range, and 5e-324 is the smallest positive double. Printing too few digits would
    // change at least one of them.
    const double values[] = {0.1, 1.0 / 3.0, 1e300, -2.5e-308, 123456789.125, 5e-324};
    for (double v : values) {
        static REAL64 real;
        real = REAL64{v, 10, 2};
        // A graph per value, so that the search below finds the one "value" member there is.
        _sgraph *one = Sgraph(0);
        SnodeReal(one, &real, Pos(1));
        std::string json = Capture(SgraphWriteJson, one);
        SgraphDelete(one);
        size_t at = json.find("\"value\":");
        ASSERT_NE(at, std::string::npos);
        // 8 is the length of "value": with its quotes and colon; strtod stops by itself at the
        // comma after the number.
        EXPECT_EQ(std::strtod(json.c_str() + at + 8, nullptr), v) << json;
        EXPECT_TRUE(JsonChecker(json).Valid()) << json;
    }
}

TEST_F(GraphPrinters, DotHasABoxPerNodeAndLabelledEdges)
{
    BuildFixture(g);
    std::string dot = Capture(SgraphWriteDot, g);
    EXPECT_EQ(dot.rfind("digraph lyngraph {\n", 0), 0u);
    EXPECT_EQ(dot.substr(dot.size() - 2), "}\n");
    // Node 19 is not reached from the root: it is not drawn.
    EXPECT_EQ(Occurrences(dot, " [label=\"#"), g->count - 2);
    EXPECT_EQ(dot.find("n19"), std::string::npos) << dot;
    EXPECT_NE(dot.find("  ordering=out;\n"), std::string::npos);
    // An integer's box shows its value and then its flag names, each on a line of its own.
    EXPECT_NE(dot.find("n7 [label=\"#7 integer\\n1\\nLITERAL\"];"), std::string::npos) << dot;
    // Left before right before next, in the order the edges are listed.
    EXPECT_LT(dot.find("  n1 -> n2 [label=\"left\"]"), dot.find("  n1 -> n17 [label=\"next\"]"));
    // The right operand #7 is older than the left one #8, so sorting edges by node number would
    // fail here. With ordering=out, Graphviz places the children in the order of the edges.
    EXPECT_LT(dot.find("  n6 -> n8 [label=\"left\"]"), dot.find("  n6 -> n7 [label=\"right\"]"));
    EXPECT_NE(dot.find("  root -> n1;\n"), std::string::npos);
    EXPECT_NE(dot.find("  n1 -> n17 [label=\"next\"];\n"), std::string::npos);
    EXPECT_NE(dot.find("  n1 -> n2 [label=\"left\"];\n"), std::string::npos);
    EXPECT_NE(dot.find("  n6 -> n7 [label=\"right\"];\n"), std::string::npos);
    // An index held in data or in a loop record is drawn as an edge, like the ordinary links.
    EXPECT_NE(dot.find("  n9 -> n6 [label=\"data\"];\n"), std::string::npos);
    EXPECT_NE(dot.find("  n4 -> n10 [label=\"cond\"];\n"), std::string::npos);
    // The quotes of the text are escaped for DOT, and its line break becomes "?".
    EXPECT_NE(dot.find("n18 [label=\"#18 string\\n\\\"say \\\"hi\\\"?\\\"\"];"), std::string::npos) << dot;
}

// Counts the lines and bytes written to a stream.
struct OutputCount {
    size_t lines = 0, bytes = 0;
};

// Opens a stream that counts and discards its output, so huge outputs need no memory. count is the
// stream's cookie and must outlive it, and its totals are complete only after fclose has flushed
// the buffer.
FILE *CountingStream(OutputCount &count)
{
    cookie_io_functions_t io{};
    io.write = [](void *cookie, const char *data, size_t size) -> ssize_t {
        auto *c = static_cast<OutputCount *>(cookie);
        c->bytes += size;
        // Jumps from one line break to the next. Counting the breaks themselves makes it
        // irrelevant where stdio splits the output into blocks.
        for (const char *at = data, *end = data + size;
             (at = static_cast<const char *>(std::memchr(at, '\n', static_cast<size_t>(end - at)))); ++at)
            ++c->lines;
        // Reporting fewer bytes than were passed in would count as a write error.
        return static_cast<ssize_t>(size);
    };
    return fopencookie(&count, "w", io);
}

// Runs work on a thread whose stack is far too small for a walk that
// recursed once per node.
void OnSmallStack(const std::function<void()> &work)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Half a megabyte: a million nested calls would need many times that, even with a few bytes
    // for each.
    pthread_attr_setstacksize(&attributes, 512 * 1024);
    pthread_t thread;
    // pthread_create takes a plain function and a void pointer, so a lambda without captures
    // receives the address of work and calls it.
    auto run = [](void *p) -> void * {
        (*static_cast<const std::function<void()> *>(p))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()> *>(&work)), 0);
    // The thread uses work and the locals it refers to, so it must finish before this function
    // returns.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST_F(GraphPrinters, MillionNodeChainsPrintWithoutRecursion)
{
    const uint32_t kNodes = 1000000;
    // The same chain is built once through next, which stays at one depth, and once through left,
    // which goes a level deeper with each node. A walk may handle the first by a loop and still
    // recurse on the second.
    for (uint32_t SNODE::*link : {&SNODE::next, &SNODE::left}) {
        // One more than the nodes needed, for the reserved index 0.
        _sgraph *big = Sgraph(kNodes + 1);
        uint32_t previous = 0;
        for (uint32_t i = 0; i < kNodes; ++i) {
            uint32_t n = Snode(big, NK_MARKER, 1);
            // The first node has no predecessor; 0 can stand for that because no node has this
            // index.
            if (previous)
                big->nodes[previous].*link = n;
            previous = n;
        }
        big->root = 1;
        OutputCount text;
        OnSmallStack([&] {
            FILE *out = CountingStream(text);
            SgraphWriteText(big, out);
            // Flushes the rest into text, which is read after the thread has ended.
            std::fclose(out);
        });
        // The header and one line for each node. A line about nodes not reached would make it one
        // more.
        EXPECT_EQ(text.lines, kNodes + 1);
        // With two spaces more on every level the left chain would need about 10^12 bytes of
        // indentation, so the bound of 128 bytes per node holds only if the indentation is capped.
        EXPECT_LT(text.bytes, size_t{kNodes} * 128);  // indentation stops growing
        SgraphDelete(big);
    }
}

}  // namespace
