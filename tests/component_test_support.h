// Driving the component model in tests: a run set up as FrontEnd sets it
// up (a graph for pool texts and nodes, the file record, an idle model, an
// empty scanner input), and parser values for the model's operations, as
// the scanner and the parser's actions hand them over.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "compile_support.h"
#include "component/component_model.h"
#include "component/component_state.h"
#include "driver/run_state.h"
#include "lexer/scanner.h"
#include "lyngraph.h"
#include "lynerr.h"
#include "lynrir/lynrir.h"

namespace componenttest {

class ComponentRun {
public:
    // documentation: option 44, the .dtl file.
    explicit ComponentRun(const char *file = "model.src", bool documentation = false)
    {
        static char optionName[] = "dtl";
        OptionNew(44, optionName, documentation ? 1 : 0, 0);
        lynerr::SetOutput(nullptr);
        ErrInstall(const_cast<char *>(file));
        graph_ = Sgraph(64);
        run.currentGraph = graph_;
        FinfoReplace(file);
        SetCurrentFileName(file);
        run.currentLine = 1;
        ScannerSetInput(&empty_);
        ResetComponentModel();
    }
    ~ComponentRun()
    {
        OptionSet(44, 0);
        ResetComponentModel();
        FinfoRelease();
        run.currentGraph = nullptr;
        SgraphDelete(graph_);
    }
    ComponentRun(const ComponentRun &) = delete;
    ComponentRun &operator=(const ComponentRun &) = delete;

    _sgraph *graph() const { return graph_; }

    // A token's text (a pool copy) or a node index, at a line.
    LData Text(const char *text, int line = 1) const
    {
        LData d{};
        d.value = reinterpret_cast<uintptr_t>(MPAlloc(text, std::strlen(text) + 1));
        d.line = line;
        return d;
    }
    static LData Value(uintptr_t value, int line = 1)
    {
        LData d{};
        d.value = value;
        d.line = line;
        return d;
    }
    LData String(const char *text, int line = 1) const
    {
        return Value(SnodeString(graph_, MPAlloc(text, std::strlen(text) + 1), Value(0, line)), line);
    }
    LData Integer(int n, int line = 1) const { return Value(SnodeInteger(graph_, n, Value(0, line)), line); }
    LData Identifier(const char *name, int line = 1) const
    {
        return Value(SnodeIdentifier(graph_, MPAlloc(name, std::strlen(name) + 1), Value(0, line)), line);
    }

    // The lines of the current file as the scanner counts them.
    static void AtLine(int line)
    {
        if (Finfo *f = GetFinfo())
            f->line = line;
        run.currentLine = line;
    }

    // What was appended after the (empty) source text.
    static std::string AppendedText()
    {
        int pos = 0, end = 0, capacity = 0;
        const char *buffer = ScannerGetWindow(&pos, &end, &capacity);
        return std::string(buffer + 1, static_cast<size_t>(end));  // position 0 holds the starting line feed
    }

    // The run's messages as "E0301 4" lines.
    static std::string Codes() { return testing_support::MessageCodes(lynerr::RunMessages()); }

    // --- the steps of a class declaration, as the actions take them ---

    void Property(const char *name, const char *type, uint32_t attributes = 0x33, const char *description = nullptr,
                  const char *category = nullptr)
    {
        LData t = Text(type);
        SetMemberType(&t);
        if (category) {
            LData c = Text(category);
            SetMemberCategory(&c);
        }
        if (description) {
            LData d = String(description);
            SetMemberDescription(&d);
        }
        LData a = Value(attributes);
        SetPropertyOptions(&a);
        LData n = Text(name);
        AddProperty(&n);
    }
    void Event(const char *name, const char *handler)
    {
        LData n = Text(name), h = Text(handler);
        AddEvent(&n, &h);
    }
    void Parameter(const char *prefix, const char *name, const char *type)
    {
        LData p = prefix ? Text(prefix) : LData{}, n = Text(name), t = Text(type);
        AddTypedParameter(prefix ? &p : nullptr, &n, &t);
    }
    int Methods(const char *first, const char *type)
    {
        LData t = Text(type);
        SetMemberType(&t);
        LData list = Identifier(first);
        return AddMethods(&list);
    }
    void Base(const char *name)
    {
        LData list = Identifier(name);
        SetBaseClasses(&list);
    }
    int End(const char *name)
    {
        if (!name)
            return EndClass(nullptr);
        LData n = Text(name);
        return EndClass(&n);
    }

private:
    _sgraph *graph_ = nullptr;
    _codebuf empty_{const_cast<char *>(""), 0};
};

// The .dtl section of the example class: CLASS Foo FROM Bar, published
// property Size AS Numeric described "How big", event Click HANDLER onClick.
inline constexpr char kFooDocumentation[] =
    "!CLASS Foo\n"
    "!DESCR\n"
    "\n"
    "!END\n"
    "!RETURN\n"
    "!DESCR\n"
    "The function Foo() returns the class object of the Foo class.\n"
    "!END\n"
    "!LONGDESCR\n"
    "!PARA1\n"
    "!END\n"
    "!IGROUP Properties\n"
    "\n"
    "!IVAR Size\n"
    "!ATTRIB PUBLISHED\n"
    "!DATATYPE Numeric\n"
    "!DESCR\n"
    " A Property. How big\n"
    "!END\n"
    "!LONGDESCR\n"
    "!PARA2\n"
    "\n"
    "!END\n"
    "\n"
    "!IGROUP Events\n"
    "\n"
    "!IVAR Click\n"
    "!ATTRIB PUBLISHED\n"
    "!DATATYPE\n"
    "EVENT HANDLER OF onClick\n"
    "!DESCR\n"
    " An event. \n"
    "!END\n"
    "!LONGDESCR\n"
    "!PARA2\n"
    "\n"
    "!END\n"
    "\n"
    "!MGROUP Methods\n"
    "\n"
    "!RIGHTPAGE \n"
    "!INCLUDE\n"
    "\n"
    "!DLL\n"
    "!SEE\n"
    "!GLOSSAR\n"
    "!END\n"
    "!GROUP \n"
    "\n";

// The names of a list's records, in order.
inline std::vector<std::string> Names(const MemberList &list)
{
    std::vector<std::string> out;
    for (const ComponentMember *m = list.head; m; m = m->next)
        out.emplace_back(m->name.CStr());
    return out;
}

inline int FinishedCount()
{
    int n = 0;
    for (const ComponentMember *m = TheComponentModel().finishedClasses.head; m; m = m->next)
        ++n;
    return n;
}

// The k-th finished class; there must be one.
inline const ComponentClass &Finished(int k)
{
    const ComponentMember *m = TheComponentModel().finishedClasses.head;
    while (m && k-- > 0)
        m = m->next;
    return *static_cast<const ComponentClass *>(m);
}

}  // namespace componenttest
