// The records of the component model: members of a published class
// (properties, events, typed methods and their typed parameters), the
// class itself, and the list that holds them.
//
// Every record answers four virtual operations, in this slot order:
//   0 EmitDeclaration   appends class-declaration lines; 1 when it did
//   1 EmitInitEntry     appends its entry of the initComponent source
//   2 EmitDocumentation appends its section of the documentation file
//   3 Clear             resets the record
// A member's EmitInitEntry and EmitDocumentation cover the rest of its
// list as well (a call on a list's head emits the whole list);
// EmitDeclaration covers the one record.
#pragma once

#include <cstdint>

#include "component/dyn_string.h"

class ComponentMember;

// A doubly linked list that owns its records: destroying the list
// destroys them all.
class MemberList {
public:
    MemberList() = default;
    MemberList(const MemberList &) = delete;
    MemberList &operator=(const MemberList &) = delete;
    ~MemberList() { DeleteAll(); }

    bool IsEmpty() const { return head == nullptr; }
    // record must not be in a list (its links null).
    void Append(ComponentMember *record);
    // Takes source's records (after destroying its own); source is empty.
    void TakeOver(MemberList &source);
    // The first record whose name equals name without regard to case.
    ComponentMember *FindByName(const char *name) const;
    // Destroys every record; the list is empty.
    void DeleteAll();

    ComponentMember *head = nullptr;
    ComponentMember *tail = nullptr;
};

// The base of every record, and the pending member of the model.
class ComponentMember {
public:
    ComponentMember() = default;
    ComponentMember(const ComponentMember &) = delete;
    ComponentMember &operator=(const ComponentMember &) = delete;

    virtual int EmitDeclaration(DynString &out);     // nothing; 1
    virtual void EmitInitEntry(DynString &out);      // nothing
    virtual void EmitDocumentation(DynString &out);  // nothing
    virtual void Clear();                            // releases the five texts; node 0
    // Destroys the records after it too (the chain goes with its head).
    virtual ~ComponentMember();

    // Owned copies of other's five texts.
    void CopyTextsFrom(const ComponentMember &other);

    ComponentMember *next = nullptr;
    ComponentMember *prev = nullptr;
    DynString name;         // member name; class name; parameter name
    DynString category;     // CATEGORY text
    DynString description;  // DESCRIPTION text
    DynString type;         // type word after AS
    DynString extra;        // property: options; event: handler; method: MESSAGE number;
                            // typed parameter: its prefix (REF) as written
    // The class-body node of the member's declaration: the placeholder of a
    // PROPERTY or EVENT, the first name of a METHOD; 0 when not known.
    uint32_t node = 0;

protected:
    friend class ListedMember;
    // The record's own entry and section, without the rest of its list.
    virtual void AppendInitEntry(DynString &out);
    virtual void AppendDocumentation(DynString &out);
};

// A member in a list: its entry and section, then those of the records
// after it, with a separator between.
class ListedMember : public ComponentMember {
public:
    void EmitInitEntry(DynString &out) override;      // entries separated by ", "
    void EmitDocumentation(DynString &out) override;  // sections separated by "\n"
};

// A property; also a typed parameter (name, type, prefix in extra) and a
// base-class entry (name only).
class PropertyMember : public ListedMember {
public:
    int EmitDeclaration(DynString &out) override;

    int32_t readOnly = 0;
    int32_t needSetter = 1;
    int32_t needGetter = 1;

protected:
    void AppendInitEntry(DynString &out) override;
    void AppendDocumentation(DynString &out) override;
};

class EventMember : public ListedMember {
public:
    int EmitDeclaration(DynString &out) override;

protected:
    void AppendInitEntry(DynString &out) override;
    void AppendDocumentation(DynString &out) override;
};

class MethodMember : public ListedMember {
public:
    MemberList parameters;  // PropertyMember records

protected:
    void AppendInitEntry(DynString &out) override;
    void AppendDocumentation(DynString &out) override;
};

class ComponentClass : public ComponentMember {
public:
    int EmitDeclaration(DynString &out) override;    // the declaration block; 0 once emitted
    void EmitInitEntry(DynString &out) override;     // the whole initComponent source
    void EmitDocumentation(DynString &out) override; // the class section
    // The counters and the published flag go to 0; texts and lists stay.
    void Clear() override;

    // Back to an idle class: Clear, and texts, lists and file released.
    void MakeIdle();

    int32_t declarationsEmitted = 0;
    int32_t published = 0;
    int32_t publishedLine = 0;
    MemberList baseClasses;  // PropertyMember records (name only)
    MemberList properties;   // PropertyMember records
    MemberList events;       // EventMember records
    MemberList methods;      // MethodMember records
    // The file the class was declared in, as the scanner named it when the
    // class's PUBLISHED section began or its ENDCLASS was met (empty until
    // then). Generated text renames the current file, so the class keeps
    // its own.
    DynString file;
};
