// The documentation file: with option 44, every class that ends with a
// name appends its section, in a line-oriented markup of "!" commands, to
// the .dtl file beside the file it was declared in. A section is built
// whole and written in one piece; the file is never truncated. A run's sink
// may take the sections instead (the command writes its files by rules of
// its own).
#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "component/component_state.h"
#include "driver/output_sink.h"
#include "driver/run_state.h"
#include "lynerr.h"
#include "lynrir/lynrir.h"

namespace {

constexpr int kDocumentationOption = 44;

// The letter a parameter's name starts with in the documentation, by its
// type; the first row that matches counts, and 'o' stands for any other.
struct TypeLetter {
    const char *type;
    char letter;
};
constexpr TypeLetter kTypeLetters[] = {
    {"character", 'c'}, {"numeric", 'n'}, {"logic", 'l'}, {"date", 'd'},
    {"object", 'o'},    {"array", 'a'},   {"codeblock", 'c'}, {"nil", 'n'},
};
constexpr char kOtherTypeLetter = 'o';

char LetterOfType(const DynString &type)
{
    for (const TypeLetter &row : kTypeLetters)
        if (strcasecmp(row.type, type.CStr()) == 0)
            return row.letter;
    return kOtherTypeLetter;
}

void AppendSection(DynString &out, const char *head, const MemberList &list)
{
    out.Append(head);
    if (list.head)
        list.head->EmitDocumentation(out);
}

// One failure report: the file and the system's reason.
void ReportUnwritable(const ComponentClass &c, const std::string &dtl, int error)
{
    std::string insert = dtl + " (" + std::strerror(error) + ")";
    Qe2Va1Warning(MSG_DOCUMENTATION_NOT_WRITTEN, ClassFileOf(c), c.publishedLine, 0, insert.c_str());
}

}  // namespace

void DocumentParameterName(DynString &name, const DynString &type)
{
    const char letter = LetterOfType(type);
    const char *s = name.CStr();
    if (s[0] == letter && std::isupper(static_cast<unsigned char>(s[1])))
        return;
    if (name.Length() == 0) {
        name.Append(&letter, 1);
        return;
    }
    name.Insert(&letter, 0, 1);
    char *former = name.CharAt(1);
    *former = static_cast<char>(std::toupper(static_cast<unsigned char>(*former)));
}

void PropertyMember::AppendDocumentation(DynString &out)
{
    out.Append("\n!IVAR ").Append(name).Append("\n!ATTRIB PUBLISHED\n!DATATYPE ").Append(type);
    out.Append("\n!DESCR\n A Property. ").Append(description).Append("\n!END\n");
    out.Append("!LONGDESCR\n!PARA2\n").Append(category).Append("\n!END\n");
}

void EventMember::AppendDocumentation(DynString &out)
{
    out.Append("\n!IVAR ").Append(name).Append("\n!ATTRIB PUBLISHED\n!DATATYPE\nEVENT HANDLER OF ").Append(extra);
    out.Append("\n!DESCR\n An event. ").Append(description).Append("\n!END\n");
    out.Append("!LONGDESCR\n!PARA2\n").Append(category).Append("\n!END\n");
}

// The parameter names are documented in their typed form, which the
// parameter records keep from then on.
void MethodMember::AppendDocumentation(DynString &out)
{
    out.Append("\n!METHOD :").Append(name).Append("(");
    for (ComponentMember *p = parameters.head; p; p = p->next) {
        if (p->extra.Length() > 0)
            out.Append(p->extra).Append(" ");
        DocumentParameterName(p->name, p->type);
        out.Append("<").Append(p->name).Append("> AS ").Append(p->type);
        if (p->next)
            out.Append(", ");
    }
    out.Append(") AS ").Append(type).Append("\n!DESCR\n").Append(description).Append("\n!END\n");
    out.Append("\n!RETURN\n!DESCR\nReturns a value of the data type ").Append(type).Append("\n!END\n");
    out.Append("!LONGDESCR\n!PARA2\n");
    if (extra.Length() > 0)
        out.Append("Reacts to MESSAGE: ").Append(extra);
    out.Append("\n!END\n");
}

void ComponentClass::EmitDocumentation(DynString &out)
{
    if (published == 0)
        return;
    out.Append("!CLASS ").Append(name).Append("\n!DESCR\n").Append(description);
    out.Append("\n!END\n!RETURN\n!DESCR\nThe function ").Append(name).Append("() returns the class object of the ");
    out.Append(name).Append(" class.\n!END\n!LONGDESCR\n!PARA1\n!END\n");
    AppendSection(out, "!IGROUP Properties\n", properties);
    AppendSection(out, "\n!IGROUP Events\n", events);
    AppendSection(out, "\n!MGROUP Methods\n", methods);
    out.Append("\n!RIGHTPAGE ").Append("\n!INCLUDE\n");
    out.Append("\n!DLL\n!SEE\n!GLOSSAR\n!END\n!GROUP ").Append(category).Append("\n\n");
}

// Only the last path component loses its extension; a leading "." (a
// name like .profile) is no extension.
DynString DocumentationFileName(const char *file)
{
    DynString name;
    name.CopyFrom(DynString(file));
    const int slash = std::max(name.FindLast('/'), name.FindLast('\\'));
    const int dot = name.FindLast('.');
    if (dot > slash + 1)
        name.Erase(dot, name.Length() - dot);
    name.Append(".dtl");
    return name;
}

void WriteDocumentationFile(ComponentClass &c)
{
    if (!OptionIsSet(kDocumentationOption))
        return;
    DynString doc;
    c.EmitDocumentation(doc);
    if (run.output && run.output->TakesDocumentation()) {
        EmitOutputIn(OutputKind::Documentation, ClassFileOf(c), c.publishedLine,
                     std::string_view(doc.CStr(), static_cast<size_t>(doc.Length())));
        return;
    }
    const DynString dtl = DocumentationFileName(ClassFileOf(c));
    std::FILE *out = std::fopen(dtl.CStr(), "a");
    if (!out) {
        ReportUnwritable(c, dtl.CStr(), errno);
        return;
    }
    const size_t n = static_cast<size_t>(doc.Length());
    int error = 0;
    errno = 0;
    if (n && std::fwrite(doc.CStr(), 1, n, out) != n)
        error = errno ? errno : EIO;
    if (std::fclose(out) != 0 && !error)
        error = errno ? errno : EIO;
    if (error)
        ReportUnwritable(c, dtl.CStr(), error);
}
