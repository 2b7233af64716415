// Published classes through the whole front end: the declaration lines
// inserted at ENDCLASS, the initComponent source added after the text (both
// seen in the scanner's buffer, which options 42 and 43 print), the
// accessors added after the parse, and the .dtl documentation file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "command_support.h"
#include "compile_support.h"
#include "component_test_support.h"

namespace {

namespace fs = std::filesystem;
using componenttest::kFooDocumentation;
using testing_support::Compile;
using testing_support::CompileOptions;
using testing_support::Compiled;
using testing_support::ReadFile;
using testing_support::TempPath;

constexpr CompileOptions kDump = {.dumpBuffer = true};

// The scanner's buffer as the option 42 dump prints it (a control byte
// other than a line feed as "0x08 ").
std::string Buffer(const Compiled &c)
{
    const std::string &out = c.stdoutText;
    size_t from = out.find("YYP:");
    size_t to = out.rfind("graph: nodes");
    return from == std::string::npos || to == std::string::npos ? "" : out.substr(from + 4, to - from - 4);
}

// The accessor warnings the run printed.
std::vector<std::string> Generated(const Compiled &c)
{
    std::vector<std::string> lines;
    std::istringstream in(c.stdoutText);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Warning: Auto-Generating method: ", 0) == 0)
            lines.push_back(line.substr(33));
    return lines;
}

// The top-level chain: kind and name of each item.
std::vector<std::string> TopLevel(const Compiled &c)
{
    std::vector<std::string> items;
    for (uintptr_t n = c.graph->root; n; n = c.graph->nodes[n].next) {
        const SNODE &node = c.graph->nodes[n];
        items.push_back(std::string(SgraphKindInfo(node.kind).name) + " " + reinterpret_cast<const char *>(node.data));
    }
    return items;
}

size_t Count(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

const char *const kFooDeclarations =
    "ENDCLASS\n0x08 CLASS METHOD initComponent0x08 ;VAR Size;ACCESS METHOD getSize VAR Size;ASSIGN METHOD setSize "
    "VAR Size0x08 ;VAR Click;ASSIGN METHOD setClick VAR Click;ACCESS METHOD getClick VAR Click0x08 ENDCLASS0x08 "
    "METHOD Foo:getSize\n";

const char *const kFooInitComponent = R"(#line 12 "" CLASS METHOD Foo:initComponent()
LOCAL aClProps, aProps, aEvents, aMethods
aClProps := {"Foo","","","Bar"}
aProps := {{"Size","Numeric", "How big","",""}}
aEvents := {{"Click", "onClick", "", ""}}
aMethods := {}
::Bar:initComponent()
::ZuObject:initComponent(aClProps, aProps, aEvents, aMethods)
RETURN self
)";

// The road of one file: class Foo from Bar with a published property and
// event, and the getter written after the class.
TEST(PublishedClasses, OneFileFromClassToAccessors)
{
    const std::string source = std::string(10, '\n') +
                               "CLASS Foo FROM Bar\nPUBLISHED:\n"
                               "PROPERTY Size AS Numeric DESCRIPTION \"How big\"\n"
                               "EVENT Click HANDLER onClick\nENDCLASS\n"
                               "METHOD Foo:getSize\nRETURN ::Size\n";
    const std::string file = TempPath("foo.src"), dtl = TempPath("foo.dtl");
    fs::remove(dtl);
    CompileOptions options = kDump;
    options.documentation = true;
    Compiled c = Compile(source, options, file.c_str());
    EXPECT_EQ(c.Codes(), "");
    EXPECT_NE(Buffer(c).find(kFooDeclarations), std::string::npos) << Buffer(c);
    EXPECT_NE(Buffer(c).find(std::string("RETURN ::Size\n") + kFooInitComponent), std::string::npos) << Buffer(c);
    EXPECT_EQ(Generated(c), (std::vector<std::string>{"Foo:setSize"}));
    EXPECT_EQ(TopLevel(c), (std::vector<std::string>{"class Foo", "method @Foo@getSize",
                                                     "class_method @Foo@C@initComponent", "method @Foo@setSize"}));
    EXPECT_EQ(ReadFile(dtl), kFooDocumentation);
    // The setter stands on the line before the PUBLISHED label's.
    uintptr_t last = c.graph->root;
    while (c.graph->nodes[last].next)
        last = c.graph->nodes[last].next;
    EXPECT_EQ(c.graph->nodes[last].line, 11);
    EXPECT_EQ(c.graph->nodes[last].flags, 0x833u);

    // Compiling the same source again appends a second section.
    Compiled again = Compile(source, options, file.c_str());
    EXPECT_EQ(ReadFile(dtl), std::string(kFooDocumentation) + kFooDocumentation);
}

struct GeneratedCase {
    const char *name;
    const char *source;
    std::vector<std::string> present;  // parts of the buffer
    std::vector<std::string> absent;
    std::vector<std::string> accessors;
    const char *codes;
};

TEST(PublishedClasses, GeneratedTexts)
{
    const GeneratedCase cases[] = {
        {"a published class without members", "CLASS K FROM B\nPUBLISHED:\nENDCLASS\n",
         {"ENDCLASS\n0x08 CLASS METHOD initComponent0x08 ENDCLASS0x08 #line 2 \"\" CLASS METHOD K:initComponent()\n",
          "aClProps := {\"K\",\"\",\"\",\"B\"}\naProps := {}\naEvents := {}\naMethods := {}\n::B:initComponent()\n"},
         {},
         {},
         ""},
        {"READONLY: no setter declared or generated",
         "CLASS K FROM B\nPUBLISHED:\nPROPERTY x AS Numeric READONLY\nPROPERTY y AS Date\nENDCLASS\n",
         {";VAR x;ACCESS METHOD getx VAR x0x08 ;VAR y;ACCESS METHOD gety VAR y;ASSIGN METHOD sety VAR y0x08 ",
          "aProps := {{\"x\",\"Numeric\", \"\",\"\",\"READONLY\"}, {\"y\",\"Date\", \"\",\"\",\"\"}}\n"},
         {"setx"},
         {"K:getx", "K:gety", "K:sety"},
         ""},
        {"a ZuObject base in any letter case", "CLASS K FROM zuOBJECT\nPUBLISHED:\nENDCLASS\n",
         {"aClProps := {\"K\",\"\",\"\",\"zuOBJECT\"}\n",
          "aMethods := {}\n::ZuObject:initComponent(aClProps, aProps, aEvents, aMethods)\nRETURN self\n"},
         {"::zuOBJECT:initComponent()"},
         {},
         ""},
        {"a typed method with MESSAGE",
         "CLASS K FROM B\nPUBLISHED:\nMETHOD m(a AS Numeric, ref b AS Date) AS Logic MESSAGE 5\nENDCLASS\n",
         {"aMethods := {{\"m\", {\"a\", \"Numeric\", \"\", \"b\", \"Date\", \"ref\"}, \"Logic\", \"5\", \"\", \"\"}}\n"},
         {},
         {},
         ""},
        {"a description holding a double quote",
         "CLASS K FROM B\nPUBLISHED:\nPROPERTY x AS Numeric DESCRIPTION 'say \"hi\"'\nENDCLASS\n",
         {"aProps := {{\"x\",\"Numeric\", 'say \"hi\"',\"\",\"\"}}\n"},
         {},
         {"K:getx", "K:setx"},
         ""},
        {"an inline getter is written by the programmer",
         "CLASS K FROM B\nPUBLISHED:\nPROPERTY x AS Numeric\nEXPORTED:\nINLINE METHOD getx\nRETURN ::x\nENDCLASS\n",
         {";VAR x;ACCESS METHOD getx VAR x;ASSIGN METHOD setx VAR x0x08 "},
         {},
         {"K:setx"},
         ""},
        {"methods written in any letter case", "CLASS K FROM B\nPUBLISHED:\nPROPERTY Size AS Numeric\nENDCLASS\n"
                                               "METHOD k:GETSIZE\nRETURN 1\nMETHOD K:setsize(x)\nRETURN NIL\n",
         {},
         {},
         {},
         ""},
        {"two published classes: their initComponent methods in the order they ended",
         "CLASS A FROM B\nPUBLISHED:\nPROPERTY p AS Numeric\nENDCLASS\n"
         "CLASS C FROM D\nPUBLISHED:\nPROPERTY q AS Numeric\nENDCLASS\n",
         {"#line 2 \"\" CLASS METHOD A:initComponent()\n", "RETURN self\n#line 6 \"\" CLASS METHOD C:initComponent()\n"},
         {},
         {"A:getp", "A:setp", "C:getq", "C:setq"},
         ""},
        {"a class without FROM: reported, and its members go with the next class",
         "CLASS A\nPUBLISHED:\nPROPERTY p AS Numeric\nENDCLASS\n"
         "CLASS C FROM D\nPUBLISHED:\nPROPERTY q AS Numeric\nENDCLASS\n",
         {"ENDCLASS\n0x08 CLASS METHOD initComponent0x08 ;VAR p;ACCESS METHOD getp VAR p;ASSIGN METHOD setp VAR p0x08 "
          "ENDCLASS0x08 CLASS C",
          "ENDCLASS\n#line 6 \"\" CLASS METHOD C:initComponent()",
          "aProps := {{\"p\",\"Numeric\", \"\",\"\",\"\"}, {\"q\",\"Numeric\", \"\",\"\",\"\"}}\n"},
         {"A:initComponent"},
         {"C:getp", "C:setp", "C:getq", "C:setq"},
         "E0300 1\n"},
        {"a source ending right at ENDCLASS", "CLASS K FROM B\nPUBLISHED:\nPROPERTY x AS Numeric\nENDCLASS",
         {"ENDCLASS0x08 CLASS METHOD initComponent0x08 ;VAR x;", "CLASS METHOD K:initComponent()\n"},
         {},
         {"K:getx", "K:setx"},
         ""},
    };
    for (const GeneratedCase &k : cases) {
        SCOPED_TRACE(k.name);
        Compiled c = Compile(k.source, kDump);
        const std::string buffer = Buffer(c);
        for (const std::string &part : k.present)
            EXPECT_NE(buffer.find(part), std::string::npos) << part << "\n--- in ---\n" << buffer;
        for (const std::string &part : k.absent)
            EXPECT_EQ(buffer.find(part), std::string::npos) << part;
        EXPECT_EQ(Generated(c), k.accessors);
        EXPECT_EQ(c.Codes(), k.codes);
        // Whatever the class, its initComponent is compiled: the last
        // class method of the top level.
        std::vector<std::string> top = TopLevel(c);
        EXPECT_EQ(Count(buffer, ":initComponent()\nLOCAL"), static_cast<size_t>(std::count_if(
                      top.begin(), top.end(), [](const std::string &t) { return t.find("@C@initComponent") != t.npos; })))
            << buffer;
    }
}

// A published class near the start of a source longer than the scanner's
// first chunk: its initComponent comes after the whole source, which keeps
// its line numbers.
TEST(PublishedClasses, LongSourceKeepsItsLines)
{
    std::string source = "CLASS K FROM B\nPUBLISHED:\nPROPERTY x AS Numeric\nENDCLASS\nFUNCTION f\n";
    int line = 6;
    while (source.size() < 210000) {
        source += "x := x + 12345 * (y - 678)\n";
        ++line;
    }
    source += "FUNCTION g\nx := 1\n";  // f and g end without RETURN
    Compiled c = Compile(source, {});
    EXPECT_EQ(c.Codes(), "W0105 " + std::to_string(line - 1) + "\nW0105 " + std::to_string(line + 1) + "\n");
    std::vector<std::string> top = TopLevel(c);
    EXPECT_EQ(top, (std::vector<std::string>{"class K", "function f", "function g", "class_method @K@C@initComponent",
                                             "method @K@getx", "method @K@setx"}));
}

// A class documents the category and description it declares, and a
// method the MESSAGE number it declares: nothing of the class or of the
// unregistered methods before it (METHOD without typed parameters, CLASS
// METHOD, INLINE METHOD).
TEST(PublishedClasses, ClassesAndMethodsKeepTheirOwnDocumentation)
{
    const std::string file = TempPath("buttons.src"), dtl = TempPath("buttons.dtl");
    fs::remove(dtl);
    CompileOptions options = kDump;
    options.documentation = true;
    Compiled c = Compile("CLASS Button FROM ZuObject\nPUBLISHED:\n"
                         "DESCRIPTION \"A button that the user clicks\"\nCATEGORY \"Controls\"\n"
                         "METHOD press() AS Logic MESSAGE 101\n"
                         "METHOD setImage(cFile AS Character) AS Logic\n"
                         "METHOD flash AS Logic MESSAGE 3\n"
                         "CLASS METHOD make AS Button MESSAGE 4\n"
                         "INLINE METHOD blink AS Logic MESSAGE 5\nRETURN .T.\n"
                         "METHOD rename(cName AS Character) AS Logic\n"
                         "ENDCLASS\n"
                         "CLASS TextLabel FROM ZuObject\nPUBLISHED:\nPROPERTY Text AS Character\nENDCLASS\n",
                         options, file.c_str());
    EXPECT_EQ(c.Codes(), "");
    const std::string doc = ReadFile(dtl), buffer = Buffer(c);
    for (const char *method : {"setImage(<cFile> AS Character)", "rename(<cName> AS Character)"}) {
        const std::string section = std::string("!METHOD :") + method +
                                    " AS Logic\n!DESCR\n\n!END\n\n!RETURN\n!DESCR\nReturns a value of the data "
                                    "type Logic\n!END\n!LONGDESCR\n!PARA2\n\n!END\n";
        EXPECT_NE(doc.find(section), std::string::npos) << section << "\n--- in ---\n" << doc;
    }
    EXPECT_EQ(doc.find("Reacts to MESSAGE"), std::string::npos) << doc;
    EXPECT_NE(buffer.find("aMethods := {{\"setImage\", {\"cFile\", \"Character\", \"\"}, \"Logic\", \"\", \"\", \"\"}, "
                          "{\"rename\", {\"cName\", \"Character\", \"\"}, \"Logic\", \"\", \"\", \"\"}}\n"),
              std::string::npos)
        << buffer;

    EXPECT_NE(doc.find("!CLASS Button\n!DESCR\nA button that the user clicks\n!END\n"), std::string::npos) << doc;
    EXPECT_NE(doc.find("!GROUP Controls\n\n!CLASS TextLabel\n!DESCR\n\n!END\n"), std::string::npos) << doc;
    EXPECT_TRUE(doc.ends_with("!END\n!GROUP \n\n")) << doc;
    EXPECT_NE(buffer.find("aClProps := {\"TextLabel\",\"\",\"\",\"ZuObject\"}\n"), std::string::npos) << buffer;
}

// Two published classes last in a file, with the documentation file: the
// second ends after the generated source of the first was read (the parser
// reads one token past a class), and still belongs to the source file.
TEST(PublishedClasses, TwoClassesLastInTheFileAreDocumentedBesideIt)
{
    const std::string file = TempPath("two.src"), dtl = TempPath("two.dtl");
    fs::remove(dtl);
    fs::remove(".dtl");
    CompileOptions options;
    options.documentation = true;
    Compiled c = Compile("CLASS A FROM B\nPUBLISHED:\nPROPERTY p AS Numeric\nENDCLASS\n"
                         "CLASS C FROM D\nPUBLISHED:\nPROPERTY q AS Numeric\nENDCLASS\n"
                         "CLASS E\nPUBLISHED:\nENDCLASS\n",
                         options, file.c_str());
    const std::string doc = ReadFile(dtl);
    EXPECT_NE(doc.find("!CLASS A\n"), std::string::npos) << doc;
    EXPECT_NE(doc.find("!CLASS C\n"), std::string::npos) << doc;
    EXPECT_FALSE(fs::exists(".dtl"));
    EXPECT_FALSE(fs::exists(TempPath(".dtl")));
    ASSERT_EQ(c.messages.size(), 1u);
    EXPECT_EQ(c.messages[0].file, file);  // the class without FROM, not the generated text
    EXPECT_EQ(c.messages[0].line, 9);
}

// A run after a file that ends with an unfinished published class compiles
// as if it were alone.
TEST(PublishedClasses, AnUnfinishedClassDoesNotReachTheNextRun)
{
    const char *second = "CLASS C FROM D\nPUBLISHED:\nPROPERTY q AS Numeric\nENDCLASS\n";
    Compiled neutral = Compile("x := 1\n", kDump);
    Compiled alone = Compile(second, kDump);
    const std::string expected = alone.stdoutText + alone.Tree() + alone.Codes();
    for (const char *first : {"CLASS A\nPUBLISHED:\nPROPERTY p AS Numeric\nENDCLASS\n",
                              "CLASS A FROM B SHARING S\nPUBLISHED:\nPROPERTY p AS Numeric\nENDCLASS\n",
                              "CLASS A FROM B\nPUBLISHED:\nPROPERTY p AS Numeric\n"}) {
        SCOPED_TRACE(first);
        Compiled before = Compile(first, kDump);
        Compiled after = Compile(second, kDump);
        EXPECT_EQ(after.stdoutText + after.Tree() + after.Codes(), expected);
    }
}

}  // namespace
