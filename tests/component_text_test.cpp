// Generated source: the declaration lines inserted at the ENDCLASS of a
// published class and the initComponent method added after the source
// text, byte for byte, and where the scanner reads them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "compile_support.h"
#include "component_test_support.h"
#include "lexer_test_support.h"
#include "parser/parser.h"

namespace {

using componenttest::ComponentRun;

// The declaration lines the current class would insert now.
std::string DeclarationText()
{
    DynString out;
    ComponentClass &c = TheComponentModel().currentClass;
    int saved = c.declarationsEmitted;
    c.EmitDeclaration(out);
    c.declarationsEmitted = saved;
    return out.CStr();
}

// A class declared step by step, with the lines and the source it gives.
struct ClassCase {
    const char *name;
    std::function<void(ComponentRun &)> declare;  // between PUBLISHED (line 12) and the end
    const char *base;
    const char *declaration;
    const char *source;
};

const ClassCase kClassCases[] = {
    {"the example: a property and an event",
     [](ComponentRun &r) {
         r.Property("Size", "Numeric", 0x33, "How big");
         r.Event("Click", "onClick");
     },
     "Bar",
     "\bCLASS METHOD initComponent\b;VAR Size;ACCESS METHOD getSize VAR Size;ASSIGN METHOD setSize VAR Size\b"
     ";VAR Click;ASSIGN METHOD setClick VAR Click;ACCESS METHOD getClick VAR Click\bENDCLASS\b",
     "#line 12 \"\" CLASS METHOD Foo:initComponent()\n"
     "LOCAL aClProps, aProps, aEvents, aMethods\n"
     "aClProps := {\"Foo\",\"\",\"\",\"Bar\"}\n"
     "aProps := {{\"Size\",\"Numeric\", \"How big\",\"\",\"\"}}\n"
     "aEvents := {{\"Click\", \"onClick\", \"\", \"\"}}\n"
     "aMethods := {}\n"
     "::Bar:initComponent()\n"
     "::ZuObject:initComponent(aClProps, aProps, aEvents, aMethods)\n"
     "RETURN self\n"},
    {"no members", [](ComponentRun &) {}, "Bar", "\bCLASS METHOD initComponent\bENDCLASS\b",
     "#line 12 \"\" CLASS METHOD Foo:initComponent()\n"
     "LOCAL aClProps, aProps, aEvents, aMethods\n"
     "aClProps := {\"Foo\",\"\",\"\",\"Bar\"}\n"
     "aProps := {}\n"
     "aEvents := {}\n"
     "aMethods := {}\n"
     "::Bar:initComponent()\n"
     "::ZuObject:initComponent(aClProps, aProps, aEvents, aMethods)\n"
     "RETURN self\n"},
    {"READONLY declares no ASSIGN method; several properties in order, then the events",
     [](ComponentRun &r) {
         r.Event("Changed", "onChange");
         r.Property("Count", "Numeric", 0x23, nullptr, "Data");
         r.Property("Name", "Character", 0x1033);
         LData description = r.String("The shop");
         SetClassDescription(&description);
         LData category = r.Text("Sales");
         SetClassCategory(&category);
     },
     "zuOBJECT",  // the component base itself, in any letter case: no call of a base of its own
     "\bCLASS METHOD initComponent\b;VAR Count;ACCESS METHOD getCount VAR Count\b"
     ";VAR Name;ACCESS METHOD getName VAR Name;ASSIGN METHOD setName VAR Name\b"
     ";VAR Changed;ASSIGN METHOD setChanged VAR Changed;ACCESS METHOD getChanged VAR Changed\bENDCLASS\b",
     "#line 12 \"\" CLASS METHOD Foo:initComponent()\n"
     "LOCAL aClProps, aProps, aEvents, aMethods\n"
     "aClProps := {\"Foo\",\"The shop\",\"Sales\",\"zuOBJECT\"}\n"
     "aProps := {{\"Count\",\"Numeric\", \"\",\"Data\",\"READONLY\"}, "
     "{\"Name\",\"Character\", \"\",\"\",\"NODEBUG,NODESIGN\"}}\n"
     "aEvents := {{\"Changed\", \"onChange\", \"\", \"\"}}\n"
     "aMethods := {}\n"
     "::ZuObject:initComponent(aClProps, aProps, aEvents, aMethods)\n"
     "RETURN self\n"},
    {"typed methods: METHOD m(a AS Numeric, ref b AS Date) AS Logic MESSAGE 5",
     [](ComponentRun &r) {
         r.Parameter(nullptr, "a", "Numeric");
         r.Parameter("ref", "b", "Date");
         LData five = r.Integer(5);
         SetMessageNumber(&five);
         r.Methods("m", "Logic");
         r.Parameter(nullptr, "x", "Object");
         LData description = r.String("Shows it");
         SetMemberDescription(&description);
         LData category = r.Text("View");
         SetMemberCategory(&category);
         r.Methods("show", "Nil");
     },
     "Bar", "\bCLASS METHOD initComponent\bENDCLASS\b",
     "#line 12 \"\" CLASS METHOD Foo:initComponent()\n"
     "LOCAL aClProps, aProps, aEvents, aMethods\n"
     "aClProps := {\"Foo\",\"\",\"\",\"Bar\"}\n"
     "aProps := {}\n"
     "aEvents := {}\n"
     "aMethods := {{\"m\", {\"a\", \"Numeric\", \"\", \"b\", \"Date\", \"ref\"}, \"Logic\", \"5\", \"\", \"\"}, "
     "{\"show\", {\"x\", \"Object\", \"\"}, \"Nil\", \"\", \"Shows it\", \"View\"}}\n"
     "::Bar:initComponent()\n"
     "::ZuObject:initComponent(aClProps, aProps, aEvents, aMethods)\n"
     "RETURN self\n"},
    {"texts with quotes are written as literals that read back the same",
     [](ComponentRun &r) {
         r.Property("Size", "Numeric", 0x33, "say \"big\"", "it's");
         r.Event("Click", "onClick");
         LData description = r.String("a \"quoted\" 'word'");
         SetClassDescription(&description);
     },
     "Bar",
     "\bCLASS METHOD initComponent\b;VAR Size;ACCESS METHOD getSize VAR Size;ASSIGN METHOD setSize VAR Size\b"
     ";VAR Click;ASSIGN METHOD setClick VAR Click;ACCESS METHOD getClick VAR Click\bENDCLASS\b",
     "#line 12 \"\" CLASS METHOD Foo:initComponent()\n"
     "LOCAL aClProps, aProps, aEvents, aMethods\n"
     "aClProps := {\"Foo\",\"a \"+'\"quoted\" '+\"'word'\",\"\",\"Bar\"}\n"
     "aProps := {{\"Size\",\"Numeric\", 'say \"big\"',\"it's\",\"\"}}\n"
     "aEvents := {{\"Click\", \"onClick\", \"\", \"\"}}\n"
     "aMethods := {}\n"
     "::Bar:initComponent()\n"
     "::ZuObject:initComponent(aClProps, aProps, aEvents, aMethods)\n"
     "RETURN self\n"},
};

TEST(GeneratedSource, DeclarationLinesAndInitComponentByteForByte)
{
    for (const ClassCase &k : kClassCases) {
        SCOPED_TRACE(k.name);
        ComponentRun r("foo.src");
        ComponentRun::AtLine(12);
        BeginPublished();
        k.declare(r);
        EXPECT_EQ(DeclarationText(), k.declaration);
        r.Base(k.base);
        EXPECT_EQ(r.End("Foo"), 0);
        EXPECT_EQ(ComponentRun::AppendedText(), k.source);
        EXPECT_EQ(ComponentRun::Codes(), "");
    }
}

// Without a PUBLISHED label: ENDCLASS stays itself, no source follows.
TEST(GeneratedSource, NothingForAClassWithoutPublishedLabel)
{
    ComponentRun r;
    r.Parameter(nullptr, "a", "Numeric");
    r.Methods("m", "Logic");
    EXPECT_EQ(ExpandClassEnd(), 0);
    r.Base("Bar");
    r.End("Foo");
    EXPECT_EQ(ComponentRun::AppendedText(), "");
}

// Two classes of a short file: both methods after the end, in order.
TEST(GeneratedSource, InitComponentMethodsFollowInTheOrderTheClassesEnded)
{
    ComponentRun r;
    for (const char *name : {"First", "Second"}) {
        BeginPublished();
        r.Base("Bar");
        r.End(name);
    }
    std::string text = ComponentRun::AppendedText();
    size_t first = text.find("CLASS METHOD First:initComponent()");
    size_t second = text.find("CLASS METHOD Second:initComponent()");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    // Nothing but the two methods, the second right after the last line of
    // the first.
    EXPECT_EQ(text.find("#line "), 0u);
    EXPECT_LT(text.find("RETURN self\n#line "), second);
    EXPECT_EQ(text.rfind("#line "), text.find("RETURN self\n#line ") + 12);
}

// What the scanner reads of a text: STRING values joined (a "+" between
// pieces), anything else stops it.
std::string ReadBack(const std::string &literal)
{
    lexertest::ScannerRun scan("x := " + literal + "\n");
    std::vector<lexertest::ScannedToken> tokens = scan.Tokens();
    std::string text;
    for (size_t i = 2; i < tokens.size() && tokens[i].token != EOS; ++i) {
        if (tokens[i].token == STRING)
            text += reinterpret_cast<const char *>(tokens[i].value.value);
        else if (tokens[i].token != '+')
            return "unexpected token " + std::to_string(tokens[i].token);
    }
    return text;
}

TEST(GeneratedSource, LiteralsReadBackAsTheirText)
{
    const char *const texts[] = {
        "", "plain", "it's", "say \"x\"", "both ' and \"", "\"", "'", "\"'", "'\"", "a\"b'c\"d'e", "\b;tab\there",
    };
    for (const char *text : texts) {
        DynString out;
        AppendSourceLiteral(out, DynString(text));
        EXPECT_EQ(ReadBack(out.CStr()), text) << out.CStr();
    }
}

// ---- Where the scanner reads the generated text ----

// The listing after a token, as "NAME VALUE@LINE".
std::string Entry(int token, const LData &value)
{
    return lexertest::NameAndValue(FormatTokenLine(token, value)) + "@" + std::to_string(value.line);
}

struct Scanned {
    std::vector<std::string> entries;
    std::string Joined(size_t from = 0) const
    {
        std::string out;
        for (size_t i = from; i < entries.size(); ++i)
            out += (i > from ? ", " : "") + entries[i];
        return out;
    }
    size_t Find(const std::string &entry) const
    {
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == entry)
                return i;
        return std::string::npos;
    }
};

// Scans text to its end; at each token, act may call the model as the
// parser's actions would at that point.
Scanned ScanWith(const std::string &text, const std::function<void(lexertest::ScannerRun &, int)> &act = nullptr)
{
    lexertest::ScannerRun scan(text);
    Scanned s;
    for (;;) {
        int token = yylex();
        s.entries.push_back(Entry(token, yylval));
        if (token == END_OF_INPUT)
            return s;
        if (act)
            act(scan, token);
    }
}

LData PoolText(const char *text)
{
    LData d{};
    d.value = reinterpret_cast<uintptr_t>(MPAlloc(text, std::strlen(text) + 1));
    return d;
}

// The parser reduces a class's last member only when it has read ENDCLASS
// as its lookahead, so the scanner's ENDCLASS comes before that member is
// registered: the lines are made at the next token request and hold it.
TEST(GeneratedSource, DeclarationLinesHoldTheMemberReducedAfterEndclass)
{
    Scanned s = ScanWith("CLASS Foo FROM Bar\nPUBLISHED:\nPROPERTY Size AS Numeric\nENDCLASS\nx\n",
                         [](lexertest::ScannerRun &, int token) {
                             if (token != EXPORTED)
                                 return;
                             LData type = PoolText("Numeric"), name = PoolText("Size");
                             SetMemberType(&type);
                             AddProperty(&name);
                         });
    size_t at = s.Find("EXPORTED -@4");
    ASSERT_NE(at, std::string::npos) << s.Joined();
    EXPECT_EQ(s.Joined(at),
              "EXPORTED -@4, EOS -@5, EOS -@5, CLASS_METHOD -@5, IDENTIFIER \"initComponent\"@5, EOS -@5, "
              "EOS -@5, VAR -@5, IDENTIFIER \"Size\"@5, EOS -@5, METHOD -@5, IDENTIFIER \"getSize\"@5, VAR -@5, "
              "IDENTIFIER \"Size\"@5, EOS -@5, METHOD -@5, IDENTIFIER \"setSize\"@5, VAR -@5, "
              "IDENTIFIER \"Size\"@5, EOS -@5, ENDCLASS -@5, EOS -@5, IDENTIFIER \"x\"@5, EOS -@6, END_OF_INPUT -@6");
}

// The lines follow the character held after ENDCLASS wherever the token
// ends: before more text, at the last line end, or as the last character.
TEST(GeneratedSource, DeclarationLinesFollowTheHeldCharacter)
{
    // Built by appending: GCC 12 warns falsely (-Wrestrict) about a literal
    // joined to a string at -O3.
    auto inserted = [](int line) {
        std::string at = "@";
        at += std::to_string(line);
        std::string listing;
        for (const char *token : {"EOS -", ", CLASS_METHOD -", ", IDENTIFIER \"initComponent\"", ", EOS -",
                                  ", ENDCLASS -", ", EOS -"}) {
            listing += token;
            listing += at;
        }
        return listing;
    };
    const struct {
        std::string tail;
        std::string after;  // the listing from EXPORTED on
    } cases[] = {
        {"ENDCLASS\nrest\n", "EXPORTED -@3, EOS -@4, " + inserted(4) + ", IDENTIFIER \"rest\"@4, EOS -@5, END_OF_INPUT -@5"},
        {"ENDCLASS\n", "EXPORTED -@3, EOS -@4, " + inserted(4) + ", END_OF_INPUT -@4"},
        {"ENDCLASS", "EXPORTED -@3, " + inserted(3) + ", END_OF_INPUT -@3"},
        {"ENDCLASS;rest", "EXPORTED -@3, EOS -@3, " + inserted(3) + ", IDENTIFIER \"rest\"@3, END_OF_INPUT -@3"},
    };
    for (const auto &c : cases) {
        Scanned s = ScanWith("CLASS Foo FROM Bar\nPUBLISHED:\n" + c.tail);
        size_t at = s.Find("EXPORTED -@3");
        ASSERT_NE(at, std::string::npos) << s.Joined();
        EXPECT_EQ(s.Joined(at), c.after) << c.tail;
    }
}

// A source longer than the scanner's first chunk: the method of a class
// that ends in the first chunk waits until the whole source is in, and
// follows it.
TEST(GeneratedSource, InitComponentFollowsALongSource)
{
    std::string text = "CLASS Foo FROM Bar\nPUBLISHED:\nENDCLASS\n";
    while (text.size() < 100000)
        text += "word" + std::to_string(text.size()) + " and more words\n";
    text += "last\n";
    const Scanned plain = ScanWith(text);
    bool ended = false;
    const Scanned s = ScanWith(text, [&ended](lexertest::ScannerRun &scan, int token) {
        if (ended || token != ENDCLASS)  // the inserted ENDCLASS: the class ends next
            return;
        ended = true;
        LData base = {SnodeIdentifier(scan.graph(), MPAlloc("Bar", 4), 1), 0, 1, 1, 0};
        LData name = PoolText("Foo");
        SetBaseClasses(&base);
        EndClass(&name);
    });
    ASSERT_GT(s.entries.size(), plain.entries.size());
    const size_t sourceTokens = plain.entries.size() - 1;  // all but the end of input
    EXPECT_EQ(std::vector<std::string>(s.entries.begin(), s.entries.begin() + static_cast<long>(sourceTokens)),
              std::vector<std::string>(plain.entries.begin(), plain.entries.end() - 1));
    const std::string heading = "CLASS_METHOD -@2, IDENTIFIER \"Foo\"@2, CHAR_COLON -@2, IDENTIFIER \"initComponent\"@2";
    EXPECT_EQ(s.Joined(sourceTokens).substr(0, heading.size()), heading);
    EXPECT_EQ(s.entries.back().substr(0, 14), "END_OF_INPUT -");
}

// The parser reduces a class that ends the file with the end of the input
// as its lookahead; the initComponent method appended then is still read.
TEST(GeneratedSource, ParserReadsOnIntoSourceAppendedAtTheEnd)
{
    struct Seen {
        std::vector<int> tokens;
    } seen;
    lexertest::ScannerRun scan("CLASS Foo FROM Bar\nENDCLASS\n");
    ScannerSetTokenObserver(
        [](int token, const LData &, void *context) {
            auto &s = *static_cast<Seen *>(context);
            s.tokens.push_back(token);
            if (token == END_OF_INPUT && s.tokens.size() < 10) {  // the end first read
                const char method[] = "CLASS METHOD Foo:initComponent()\nRETURN self\n";
                AppendToLoadedText(method, sizeof method - 1);
            }
        },
        &seen);
    ParserSetDefaultActionsOnly(true);  // the grammar alone: no action appends anything
    int result = yyparse();
    ParserSetDefaultActionsOnly(false);
    EXPECT_EQ(result, 0);
    const std::vector<int> expected = {CLASS,        IDENTIFIER, FROM,        IDENTIFIER, EOS,        ENDCLASS, EOS,
                                       END_OF_INPUT, CLASS_METHOD, IDENTIFIER, ':',       IDENTIFIER, EMPTY_PARENS,
                                       EOS,          RETURN,     IDENTIFIER,  EOS,        END_OF_INPUT};
    EXPECT_EQ(seen.tokens, expected);
}

// Generated texts longer than the scanner's buffer make room: nothing of
// them is lost.
TEST(GeneratedSource, TextsLongerThanTheBufferMakeRoom)
{
    constexpr int kProperties = 3000;
    int vars = 0, entries = 0;
    bool ended = false;
    ScanWith("CLASS Foo FROM Bar\nPUBLISHED:\nENDCLASS\n", [&](lexertest::ScannerRun &scan, int token) {
        if (token == EXPORTED) {
            for (int k = 0; k < kProperties; ++k) {
                std::string name = "Property" + std::to_string(k);
                LData type = PoolText("Numeric"), n = PoolText(name.c_str());
                SetMemberType(&type);
                AddProperty(&n);
            }
        } else if (token == VAR) {
            ++vars;
        } else if (token == ENDCLASS && !ended) {
            ended = true;
            LData base = {SnodeIdentifier(scan.graph(), MPAlloc("Bar", 4), 1), 0, 1, 1, 0};
            LData name = PoolText("Foo");
            SetBaseClasses(&base);
            EndClass(&name);
        } else if (token == STRING && std::strcmp(reinterpret_cast<const char *>(yylval.value), "Numeric") == 0) {
            ++entries;  // one per property entry of the initComponent source
        }
    });
    EXPECT_EQ(vars, kProperties + kProperties * 2);  // VAR p, and VAR p after each method
    EXPECT_EQ(entries, kProperties);
    EXPECT_EQ(ComponentRun::Codes(), "");
}

// A published class without FROM is never finished: the next class's
// ENDCLASS inserts nothing, and that class is finished with the members of
// both.
TEST(GeneratedSource, UnfinishedClassCarriesOverToTheNext)
{
    int classes = 0;
    const Scanned s = ScanWith("CLASS A\nPUBLISHED:\nENDCLASS\nCLASS B FROM Bar\nENDCLASS\n",
                               [&](lexertest::ScannerRun &, int token) {
                                   if (token == EXPORTED) {
                                       LData type = PoolText("Numeric"), name = PoolText("Size");
                                       SetMemberType(&type);
                                       AddProperty(&name);
                                   } else if (token == CLASS && ++classes == 2) {
                                       EXPECT_EQ(EndClass(nullptr), 4);  // rule 289, class A
                                   }
                               });
    EXPECT_EQ(s.Joined(s.Find("IDENTIFIER \"B\"@4")),
              "IDENTIFIER \"B\"@4, FROM -@4, IDENTIFIER \"Bar\"@4, EOS -@5, ENDCLASS -@5, EOS -@6, END_OF_INPUT -@6");
    EXPECT_EQ(TheComponentModel().currentClass.declarationsEmitted, 1);
}

// Code blocks after a class whose declaration lines were inserted keep
// their own source text: the text after the inserted lines still maps to
// its place in the caller's text, in the chunk it was read in and after the
// buffer has moved on.
TEST(GeneratedSource, CodeBlocksAfterInsertedLinesKeepTheirSource)
{
    const std::string published = "CLASS W FROM Z\nPUBLISHED:\nPROPERTY p AS Numeric\nENDCLASS\n";
    std::string filler;
    while (filler.size() < 90000)
        filler += "y := y + 1\n";
    struct Case {
        const char *name;
        std::string source;
        std::vector<std::string> blocks;
    } cases[] = {
        {"after one class", published + "FUNCTION f(a)\nLOCAL b := {|x| x + a}\nRETURN b\n", {"{|x| x + a}"}},
        {"in the routine after the class", published + "FUNCTION f\nRETURN {|| 1 }\n", {"{|| 1 }"}},
        {"after two classes",
         published + "FUNCTION f\nx := {|a| a}\nRETURN x\nCLASS V FROM Z\nPUBLISHED:\nEVENT e HANDLER h\nENDCLASS\n" +
             "FUNCTION g\nx := {|b, c| b * c}\nRETURN x\n",
         {"{|a| a}", "{|b, c| b * c}"}},
        {"chunks later", published + "FUNCTION f\n" + filler + "x := {|z| z}\nRETURN x\n", {"{|z| z}"}},
        {"a class at the end of the first chunk",
         std::string(40960 - published.size() - 1, ' ') + "\n" + published + "FUNCTION f\nx := {|q| q - 1}\nRETURN x\n",
         {"{|q| q - 1}"}},
    };
    for (const Case &c : cases) {
        testing_support::Compiled compiled = testing_support::Compile(c.source);
        std::vector<std::string> blocks;
        for (uint32_t n = 1; n < compiled.graph->count; ++n)
            if (compiled.graph->nodes[n].kind == NK_CODEBLOCK)
                blocks.emplace_back(reinterpret_cast<const char *>(compiled.graph->nodes[n].data));
        EXPECT_EQ(blocks, c.blocks) << c.name;
    }
}

}  // namespace
