// The component model's registration operations: what each one records,
// its result, and what carries over from one class (and one run) to the
// next. The operations are called as the scanner and the actions call them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compile_support.h"
#include "component/component_trace.h"
#include "component_test_support.h"

namespace {

using componenttest::ComponentRun;
using componenttest::Finished;
using componenttest::FinishedCount;
using componenttest::Names;

ComponentModel &Model() { return TheComponentModel(); }

std::string ParameterText(const ComponentMember *p)
{
    return std::string(p->extra.CStr()) + "|" + p->name.CStr() + "|" + p->type.CStr();
}

std::vector<std::string> Parameters(const MemberList &list)
{
    std::vector<std::string> out;
    for (const ComponentMember *p = list.head; p; p = p->next)
        out.push_back(ParameterText(p));
    return out;
}

TEST(ComponentModel, CallsAreListedInTheTrace)
{
    ComponentRun r;
    std::vector<std::string> lines;
    ComponentTraceTo(&lines);
    LData name = r.Text("Click"), attributes = ComponentRun::Value(0x10A3), description = r.String("d");
    AddEvent(&name, nullptr);
    SetPropertyOptions(&attributes);
    SetMemberDescription(&description);
    AddTypedParameter(nullptr, &name, nullptr);
    BeginPublished();
    ComponentTraceTo(nullptr);
    const std::vector<std::string> expected = {
        "AddEvent(Click, -)",
        "SetPropertyOptions(0x10A3)",
        "SetMemberDescription(#" + std::to_string(description.value) + ")",
        "AddTypedParameter(-, Click, -)",
        "BeginPublished()",
    };
    EXPECT_EQ(lines, expected);
}

// Only REF, in any case, is kept (as written); another prefix is reported
// at its line and the parameter registered without one.
TEST(ComponentModel, TypedParametersAndTheirPrefix)
{
    ComponentRun r;
    r.Parameter(nullptr, "a", "Numeric");
    r.Parameter("REF", "b", "Date");
    r.Parameter("ref", "c", "Logic");
    LData val = r.Text("VAL", 7), d = r.Text("d"), type = r.Text("Char");
    AddTypedParameter(&val, &d, &type);
    LData e = r.Text("e");
    AddTypedParameter(nullptr, &e, nullptr);
    EXPECT_EQ(Parameters(Model().pendingParameters),
              (std::vector<std::string>{"|a|Numeric", "REF|b|Date", "ref|c|Logic", "|d|Char", "|e|"}));
    EXPECT_EQ(ComponentRun::Codes(), "E0301 7\n");
}

TEST(ComponentModel, PropertyOptionsFromTheAttributeWord)
{
    const struct {
        uint32_t attributes;
        const char *options;
    } cases[] = {
        {0x33, ""},                                   // EXPORTED section, no options
        {0x10A3, "READONLY,NODEBUG,NOSAVE,NODESIGN"},  // READONLY NOSAVE NODEBUG
        {0x1033, "NODEBUG,NODESIGN"},                 // one bit stands for both words
        {0x93, "READONLY,NOSAVE"},                    // ASSIGNMENT HIDDEN NOSAVE
        {0x23, "READONLY"},
        {0x10, ""},                                   // no visibility: never READONLY
    };
    for (const auto &c : cases) {
        ComponentRun r;
        LData a = ComponentRun::Value(c.attributes);
        SetPropertyOptions(&a);
        EXPECT_STREQ(Model().pendingMember.extra.CStr(), c.options) << std::hex << c.attributes;
    }
    // What extra held stays in front, without a separator.
    ComponentRun r;
    LData five = r.Integer(5), a = ComponentRun::Value(0x23);
    SetMessageNumber(&five);
    SetPropertyOptions(&a);
    EXPECT_STREQ(Model().pendingMember.extra.CStr(), "5READONLY");
}

TEST(ComponentModel, PropertiesTakeThePendingTexts)
{
    ComponentRun r;
    r.Property("Size", "Numeric", 0x33, "How big", "Layout");
    r.Property("Count", "Numeric", 0x23);
    LData name = r.Text("Lower");
    SetPropertyOptions(nullptr);
    Model().pendingMember.extra.Append("x,readonly");  // any letter case
    AddProperty(&name);
    AddProperty(nullptr);  // nothing

    const MemberList &props = Model().currentClass.properties;
    ASSERT_EQ(Names(props), (std::vector<std::string>{"Size", "Count", "Lower"}));
    const auto &size = *static_cast<const PropertyMember *>(props.head);
    EXPECT_STREQ(size.type.CStr(), "Numeric");
    EXPECT_STREQ(size.description.CStr(), "How big");
    EXPECT_STREQ(size.category.CStr(), "Layout");
    EXPECT_STREQ(size.extra.CStr(), "");
    EXPECT_EQ(size.readOnly, 0);
    EXPECT_EQ(size.needGetter, 1);
    EXPECT_EQ(size.needSetter, 1);
    const auto &count = *static_cast<const PropertyMember *>(size.next);
    EXPECT_STREQ(count.extra.CStr(), "READONLY");
    EXPECT_STREQ(count.description.CStr(), "");  // the pending member was cleared
    EXPECT_EQ(count.readOnly, 1);
    EXPECT_EQ(count.needSetter, 0);
    EXPECT_EQ(count.needGetter, 1);
    EXPECT_EQ(static_cast<const PropertyMember *>(count.next)->readOnly, 1);
    EXPECT_EQ(Model().pendingMember.type.Length(), 0);
    EXPECT_EQ(props.tail->prev, &count);
}

TEST(ComponentModel, EventsTakeTheirHandler)
{
    ComponentRun r;
    r.Event("Click", "onClick");
    LData name = r.Text("Close");
    Model().pendingMember.extra.Append("kept");
    AddEvent(&name, nullptr);
    LData handler = r.Text("h");
    AddEvent(nullptr, &handler);  // nothing
    const MemberList &events = Model().currentClass.events;
    ASSERT_EQ(Names(events), (std::vector<std::string>{"Click", "Close"}));
    EXPECT_STREQ(events.head->extra.CStr(), "onClick");
    EXPECT_STREQ(events.tail->extra.CStr(), "kept");
}

TEST(ComponentModel, DescriptionsMustBeStringConstants)
{
    ComponentRun r;
    LData text = r.String("How big"), number = r.Integer(3, 9);
    SetMemberDescription(&text);
    SetMemberDescription(&number);  // warned; the description stays
    EXPECT_STREQ(Model().pendingMember.description.CStr(), "How big");
    EXPECT_EQ(SetClassDescription(&number), 1);
    EXPECT_EQ(Model().currentClass.description.Length(), 0);
    LData classText = r.String("A class");
    EXPECT_EQ(SetClassDescription(&classText), 0);
    EXPECT_STREQ(Model().currentClass.description.CStr(), "A class");
    LData category = r.Text("Tools");
    EXPECT_EQ(SetClassCategory(&category), 0);
    EXPECT_STREQ(Model().currentClass.category.CStr(), "Tools");
    EXPECT_EQ(ComponentRun::Codes(), "W0109 9\nW0109 9\n");
}

// A typed method takes the pending member's texts and every typed
// parameter registered since the last method; without a type or without
// typed parameters nothing is registered, and the category and
// description stay pending.
TEST(ComponentModel, TypedMethodsTakeTheParameters)
{
    ComponentRun r;
    LData description = r.String("pending");
    SetMemberDescription(&description);
    EXPECT_EQ(r.Methods("m0", "Logic"), 2);  // METHOD m0 AS Logic: no typed parameter
    r.Property("p", "Numeric");              // gets the description set for m0
    EXPECT_STREQ(Model().currentClass.properties.head->description.CStr(), "pending");

    r.Parameter(nullptr, "a", "Numeric");
    LData none{};
    EXPECT_EQ(AddMethods(&none), 2);  // no type pending
    r.Parameter("ref", "b", "Date");
    LData list = r.Identifier("m1"), second = r.Identifier("m2");
    SnodeSetNext(r.graph(), list.value, second.value);  // METHOD m1(a AS Numeric), m2(ref b AS Date) AS Logic
    LData type = r.Text("Logic"), five = r.Integer(5);
    SetMemberType(&type);
    EXPECT_EQ(SetMessageNumber(&five), 0);
    EXPECT_EQ(AddMethods(&list), 0);

    const MemberList &methods = Model().currentClass.methods;
    ASSERT_EQ(Names(methods), (std::vector<std::string>{"m1"}));
    const auto &m1 = *static_cast<const MethodMember *>(methods.head);
    EXPECT_STREQ(m1.type.CStr(), "Logic");
    EXPECT_STREQ(m1.extra.CStr(), "5");
    EXPECT_EQ(Parameters(m1.parameters), (std::vector<std::string>{"|a|Numeric", "ref|b|Date"}));
    EXPECT_TRUE(Model().pendingParameters.IsEmpty());
    EXPECT_EQ(Model().pendingMember.type.Length(), 0);
    EXPECT_EQ(AddMethods(nullptr), 2);
}

// The type and MESSAGE number of a method that is not registered go with
// it: they reach neither the next method nor the next property.
TEST(ComponentModel, AnUnregisteredMethodTakesItsTypeAndMessageNumber)
{
    ComponentRun r;
    LData category = r.Text("Actions"), description = r.String("Presses it"), n101 = r.Integer(101);
    SetMemberCategory(&category);
    SetMemberDescription(&description);
    SetMessageNumber(&n101);
    EXPECT_EQ(r.Methods("press", "Logic"), 2);  // METHOD press() AS Logic ... MESSAGE 101
    EXPECT_EQ(Model().pendingMember.type.Length(), 0);
    EXPECT_EQ(Model().pendingMember.extra.Length(), 0);
    EXPECT_STREQ(Model().pendingMember.category.CStr(), "Actions");
    EXPECT_STREQ(Model().pendingMember.description.CStr(), "Presses it");

    LData n3 = r.Integer(3), n4 = r.Integer(4);
    SetMessageNumber(&n3);
    EXPECT_EQ(r.Methods("flash", "Logic"), 2);
    SetMessageNumber(&n4);
    EXPECT_EQ(EndUnregisteredMethod(), 0);  // CLASS METHOD blink AS Logic MESSAGE 4
    r.Parameter(nullptr, "cName", "Character");
    EXPECT_EQ(AddMethods(&n4), 2);  // no type of its own: not registered
    r.Parameter(nullptr, "cFile", "Character");
    EXPECT_EQ(r.Methods("rename", "Logic"), 0);
    const MethodMember &m = *static_cast<const MethodMember *>(Model().currentClass.methods.head);
    EXPECT_STREQ(m.name.CStr(), "rename");
    EXPECT_STREQ(m.type.CStr(), "Logic");
    EXPECT_STREQ(m.extra.CStr(), "");
    EXPECT_EQ(Parameters(m.parameters), (std::vector<std::string>{"|cName|Character", "|cFile|Character"}));

    SetMessageNumber(&n3);
    EXPECT_EQ(r.Methods("lift", "Logic"), 2);
    r.Property("Size", "Numeric", 0x23);
    EXPECT_STREQ(Model().currentClass.properties.head->extra.CStr(), "READONLY");
}

TEST(ComponentModel, MessageNumbersMustBeIntegerConstants)
{
    ComponentRun r;
    LData text = r.String("5", 4), number = r.Integer(12);
    EXPECT_EQ(SetMessageNumber(&text), -1);
    EXPECT_EQ(Model().pendingMember.extra.Length(), 0);
    EXPECT_EQ(SetMessageNumber(&number), 0);
    EXPECT_STREQ(Model().pendingMember.extra.CStr(), "12");
    EXPECT_EQ(ComponentRun::Codes(), "E0301 4\n");
}

// CLASS A FROM B1, B2: only the first name, and only an identifier.
TEST(ComponentModel, OnlyTheFirstBaseClassIsRegistered)
{
    ComponentRun r;
    LData b1 = r.Identifier("B1"), b2 = r.Identifier("B2");
    SnodeSetNext(r.graph(), b1.value, b2.value);
    SetBaseClasses(&b1);
    LData text = r.String("B3");
    SetBaseClasses(&text);
    SetBaseClasses(nullptr);
    EXPECT_EQ(Names(Model().currentClass.baseClasses), (std::vector<std::string>{"B1"}));
}

TEST(ComponentModel, BeginPublishedMarksTheClassAndTheRun)
{
    ComponentRun r;
    EXPECT_EQ(Model().publishedMarker, 0u);
    ComponentRun::AtLine(12);
    BeginPublished();
    EXPECT_EQ(Model().currentClass.published, 1);
    EXPECT_EQ(Model().currentClass.publishedLine, 12);
    EXPECT_EQ(Model().publishedMarker, r.graph()->serial);
    EXPECT_NE(Model().publishedMarker, 0u);
}

// A class without FROM (EndClass without a name) answers 4 when it has a
// PUBLISHED section and stays current; with a name it is finished.
TEST(ComponentModel, EndClassFinishesTheClass)
{
    ComponentRun r;
    EXPECT_EQ(r.End(nullptr), 0);
    ComponentRun::AtLine(3);
    BeginPublished();
    r.Property("Size", "Numeric");
    EXPECT_EQ(r.End(nullptr), 4);
    EXPECT_EQ(Names(Model().currentClass.properties), (std::vector<std::string>{"Size"}));

    r.Event("Click", "onClick");
    r.Parameter(nullptr, "a", "Numeric");
    r.Methods("m", "Logic");
    r.Base("Bar");
    LData category = r.Text("Tools");
    SetClassCategory(&category);
    EXPECT_EQ(r.End("Foo"), 0);

    ASSERT_EQ(FinishedCount(), 1);
    const ComponentClass &f = Finished(0);
    EXPECT_STREQ(f.name.CStr(), "Foo");
    EXPECT_STREQ(f.category.CStr(), "Tools");
    EXPECT_EQ(f.published, 0);
    EXPECT_EQ(f.declarationsEmitted, 0);
    EXPECT_EQ(f.publishedLine, 3);
    EXPECT_EQ(Names(f.properties), (std::vector<std::string>{"Size"}));
    EXPECT_EQ(Names(f.events), (std::vector<std::string>{"Click"}));
    EXPECT_EQ(Names(f.methods), (std::vector<std::string>{"m"}));
    EXPECT_EQ(Names(f.baseClasses), (std::vector<std::string>{"Bar"}));

    // The current class is idle again: a next class has only the category
    // and description it declares.
    const ComponentClass &c = Model().currentClass;
    EXPECT_EQ(c.published, 0);
    EXPECT_EQ(c.publishedLine, 0);
    EXPECT_EQ(c.category.Length(), 0);
    EXPECT_EQ(c.description.Length(), 0);
    EXPECT_TRUE(c.properties.IsEmpty() && c.events.IsEmpty() && c.methods.IsEmpty() && c.baseClasses.IsEmpty());
    r.Base("Bar");
    EXPECT_EQ(r.End("Second"), 0);
    ASSERT_EQ(FinishedCount(), 2);
    EXPECT_STREQ(Finished(1).name.CStr(), "Second");
    EXPECT_STREQ(Finished(1).category.CStr(), "");
    EXPECT_STREQ(Finished(1).description.CStr(), "");
}

// A class without FROM is not finished: its category and description stay
// for the class that finishes with its members.
TEST(ComponentModel, AnUnfinishedClassLeavesItsTextsToTheNext)
{
    ComponentRun r;
    LData category = r.Text("Tools"), description = r.String("Handy");
    SetClassCategory(&category);
    SetClassDescription(&description);
    EXPECT_EQ(r.End(nullptr), 0);
    r.Base("Bar");
    r.End("Next");
    ASSERT_EQ(FinishedCount(), 1);
    EXPECT_STREQ(Finished(0).category.CStr(), "Tools");
    EXPECT_STREQ(Finished(0).description.CStr(), "Handy");
}

// A METHOD definition K:getX or K:setX (mangled "@K@getX") marks the
// accessor as written; letter case does not matter.
TEST(ComponentModel, MethodDefinitionsMarkAccessorsAsWritten)
{
    const struct {
        const char *method;
        int needGetter;
        int needSetter;
    } cases[] = {
        {"@Foo@getSize", 0, 1},  {"@foo@GETSIZE", 0, 1},  {"@Foo@setSize", 1, 0},   {"@Foo@C@getSize", 0, 1},
        {"getSize", 1, 1},       {"@Foo@get", 1, 1},       {"@Bar@getSize", 1, 1},  {"@Foo@fetchSize", 1, 1},
        {"@Foo@getSizes", 1, 1}, {"@Foo", 1, 1},
    };
    for (const auto &c : cases) {
        ComponentRun r;
        BeginPublished();
        r.Property("Size", "Numeric");
        r.Base("Bar");
        r.End("Foo");
        LData name = r.Text(c.method);
        EXPECT_EQ(NoteMethodImplementation(&name), 0);
        const auto &p = *static_cast<const PropertyMember *>(Finished(0).properties.head);
        EXPECT_EQ(p.needGetter, c.needGetter) << c.method;
        EXPECT_EQ(p.needSetter, c.needSetter) << c.method;
    }
}

// A METHOD definition met before its class ended counts when it ends.
TEST(ComponentModel, MethodDefinitionBeforeTheClassCountsWhenItEnds)
{
    ComponentRun r;
    LData name = r.Text("@Foo@setSize");
    NoteMethodImplementation(&name);
    BeginPublished();
    r.Property("Size", "Numeric");
    r.Base("Bar");
    r.End("Foo");
    const auto &p = *static_cast<const PropertyMember *>(Finished(0).properties.head);
    EXPECT_EQ(p.needGetter, 1);
    EXPECT_EQ(p.needSetter, 0);
}

// A new run starts idle: nothing of a class the last run left unfinished.
TEST(ComponentModel, ResetLeavesAnIdleModel)
{
    ComponentRun r;
    BeginPublished();
    r.Property("Size", "Numeric");
    r.Base("Bar");
    r.End("Foo");
    BeginPublished();
    r.Event("Click", "onClick");
    r.Parameter(nullptr, "a", "Numeric");
    LData description = r.String("left over");
    SetMemberDescription(&description);
    ResetComponentModel();

    const ComponentModel &m = Model();
    EXPECT_EQ(m.publishedMarker, 0u);
    EXPECT_TRUE(m.finishedClasses.IsEmpty());
    EXPECT_EQ(m.currentClass.published, 0);
    EXPECT_EQ(m.currentClass.name.Length(), 0);
    EXPECT_TRUE(m.currentClass.events.IsEmpty());
    EXPECT_TRUE(m.pendingParameters.IsEmpty());
    EXPECT_EQ(m.pendingMember.description.Length(), 0);
}

// Many runs of a published class in one process leave nothing behind: the
// model gives back every record and text of a run at the start of the next.
TEST(ComponentModel, ManyRunsLeaveNothingBehind)
{
    const char *source = "CLASS Foo FROM Bar\n"
                         "PUBLISHED:\n"
                         "METHOD m(a AS Numeric, ref b AS Date) AS Logic\n"
                         "ENDCLASS\n"
                         "METHOD Foo:getSize()\n"
                         "RETURN 1\n";
    ResetComponentModel();
    const long idle = StringStorageBlocks();
    long afterFirst = 0;
    for (int round = 0; round < 300; ++round) {
        testing_support::Compiled c = testing_support::Compile(source);
        // What the class and member actions register, on top of the run's
        // own calls.
        ComponentRun::AtLine(2);
        BeginPublished();
        LData type = {reinterpret_cast<uintptr_t>(MPAlloc("Numeric", 8)), 0, 3, 3, 0};
        LData name = {reinterpret_cast<uintptr_t>(MPAlloc("Size", 5)), 0, 3, 3, 0};
        LData base = {SnodeIdentifier(c.graph, MPAlloc("Bar", 4), 1), 0, 1, 1, 0};
        LData cls = {reinterpret_cast<uintptr_t>(MPAlloc("Foo", 4)), 0, 1, 1, 0};
        SetMemberType(&type);
        AddProperty(&name);
        AddEvent(&name, &type);
        AddTypedParameter(nullptr, &name, &type);
        SetMemberType(&type);
        AddMethods(&base);
        SetBaseClasses(&base);
        EndClass(&cls);
        if (round == 0)
            afterFirst = StringStorageBlocks();
    }
    EXPECT_EQ(StringStorageBlocks(), afterFirst);
    ResetComponentModel();
    EXPECT_EQ(StringStorageBlocks(), idle);
}

}  // namespace
