// The member list and what all records share: links, texts, ownership,
// and the walk over a list that the member entries and sections make.
#include "component/component_records.h"

#include <strings.h>

void MemberList::Append(ComponentMember *record)
{
    record->next = nullptr;
    record->prev = tail;
    if (tail)
        tail->next = record;
    else
        head = record;
    tail = record;
}

void MemberList::TakeOver(MemberList &source)
{
    if (&source == this)
        return;
    DeleteAll();
    head = source.head;
    tail = source.tail;
    source.head = source.tail = nullptr;
}

ComponentMember *MemberList::FindByName(const char *name) const
{
    if (!name)
        return nullptr;
    for (ComponentMember *m = head; m; m = m->next)
        if (strcasecmp(m->name.CStr(), name) == 0)
            return m;
    return nullptr;
}

void MemberList::DeleteAll()
{
    delete head;  // and the chain after it
    head = tail = nullptr;
}

// The chain after the record goes one record at a time, not by recursion:
// a class may have very many members.
ComponentMember::~ComponentMember()
{
    ComponentMember *n = next;
    next = nullptr;
    while (n) {
        ComponentMember *after = n->next;
        n->next = nullptr;
        delete n;
        n = after;
    }
}

int ComponentMember::EmitDeclaration(DynString &) { return 1; }
void ComponentMember::EmitInitEntry(DynString &) {}
void ComponentMember::EmitDocumentation(DynString &) {}
void ComponentMember::AppendInitEntry(DynString &) {}
void ComponentMember::AppendDocumentation(DynString &) {}

void ComponentMember::Clear()
{
    name.Release();
    category.Release();
    description.Release();
    type.Release();
    extra.Release();
    node = 0;
}

void ComponentMember::CopyTextsFrom(const ComponentMember &other)
{
    name.CopyFrom(other.name);
    category.CopyFrom(other.category);
    description.CopyFrom(other.description);
    type.CopyFrom(other.type);
    extra.CopyFrom(other.extra);
}

void ListedMember::EmitInitEntry(DynString &out)
{
    for (ComponentMember *m = this; m; m = m->next) {
        if (m != this)
            out.Append(", ");
        m->AppendInitEntry(out);
    }
}

void ListedMember::EmitDocumentation(DynString &out)
{
    for (ComponentMember *m = this; m; m = m->next) {
        if (m != this)
            out.Append("\n");
        m->AppendDocumentation(out);
    }
}

void ComponentClass::Clear()
{
    declarationsEmitted = 0;
    published = 0;
    publishedLine = 0;
}

void ComponentClass::MakeIdle()
{
    Clear();
    ComponentMember::Clear();
    baseClasses.DeleteAll();
    properties.DeleteAll();
    events.DeleteAll();
    methods.DeleteAll();
    file.Release();
}
