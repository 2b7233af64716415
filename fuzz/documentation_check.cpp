/*
 * Parses a documentation text strictly against tables of line patterns and compares the member
 * names found in it with those of a component model. ReadDocumentation checks the text as a whole,
 * then drives one Reader through it: class head, the groups in table order, class tail, and again
 * until the lines run out. The Reader holds the position, which Match advances line by line, and
 * the names come from what follows the Prefix patterns. CheckDocumentedMembers then compares one
 * parsed class with its model. A mismatch goes to Fail, and the code after such a call counts on
 * Fail not returning.
 */
#include "documentation_check.h"

#include <cstddef>

#include "fuzz_support.h"
#include "split.h"

namespace fuzzing {
namespace {

// One line of a section as the writer puts it out.
enum class Form {
    Exact,   // the text, with "%" standing for the class's name
    // Match hands back what follows, so each Prefix line of a table adds one element to its
    // result. A "%" is not replaced here.
    Prefix,  // the text, then anything (a name, a type, a description)
    // Takes exactly one line, which may be empty; a description running over two lines makes the
    // next pattern fail.
    Any,     // anything on one line
};
struct LinePattern {
    std::string_view text;
    Form form;
};

// The first line is matched apart from the others, because it yields the name that "%" stands for.
// For a class Foo the long line must read "The function Foo() returns the class object of the Foo
// class."
constexpr LinePattern kClassHead[] = {
    {"!CLASS ", Form::Prefix}, {"!DESCR", Form::Exact}, {"", Form::Any}, {"!END", Form::Exact},
    {"!RETURN", Form::Exact},  {"!DESCR", Form::Exact},
    {"The function %() returns the class object of the % class.", Form::Exact},
    {"!END", Form::Exact},     {"!LONGDESCR", Form::Exact}, {"!PARA1", Form::Exact}, {"!END", Form::Exact},
};
constexpr LinePattern kClassTail[] = {
    {"!RIGHTPAGE ", Form::Exact}, {"!INCLUDE", Form::Exact}, {"", Form::Exact},
    {"!DLL", Form::Exact},        {"!SEE", Form::Exact},     {"!GLOSSAR", Form::Exact},
    {"!END", Form::Exact},        {"!GROUP ", Form::Prefix}, {"", Form::Exact},
};
// The "!IVAR " line must stay first: its text marks the start of an entry, and what follows it
// becomes rest[0], the name.
constexpr LinePattern kProperty[] = {
    {"!IVAR ", Form::Prefix},        {"!ATTRIB PUBLISHED", Form::Exact}, {"!DATATYPE ", Form::Prefix},
    {"!DESCR", Form::Exact},         {" A Property. ", Form::Prefix},    {"!END", Form::Exact},
    {"!LONGDESCR", Form::Exact},     {"!PARA2", Form::Exact},            {"", Form::Any},
    {"!END", Form::Exact},
};
constexpr LinePattern kEvent[] = {
    {"!IVAR ", Form::Prefix},  {"!ATTRIB PUBLISHED", Form::Exact}, {"!DATATYPE", Form::Exact},
    {"EVENT HANDLER OF ", Form::Prefix}, {"!DESCR", Form::Exact}, {" An event. ", Form::Prefix},
    {"!END", Form::Exact},     {"!LONGDESCR", Form::Exact},        {"!PARA2", Form::Exact},
    {"", Form::Any},           {"!END", Form::Exact},
};
// MethodName relies on the order of the Prefix lines: rest[0] is the text after "!METHOD :",
// rest[1] the return type. Another Prefix line ahead of either would shift them.
constexpr LinePattern kMethod[] = {
    {"!METHOD :", Form::Prefix}, {"!DESCR", Form::Exact}, {"", Form::Any}, {"!END", Form::Exact},
    {"", Form::Exact},           {"!RETURN", Form::Exact}, {"!DESCR", Form::Exact},
    {"Returns a value of the data type ", Form::Prefix}, {"!END", Form::Exact},
    {"!LONGDESCR", Form::Exact}, {"!PARA2", Form::Exact}, {"", Form::Any}, {"!END", Form::Exact},
};

// The empty line that ends a group.
constexpr LinePattern kGroupEnd = {"", Form::Exact};

struct Group {
    LinePattern head;
    const LinePattern *entry;
    size_t entryLines;
};
// The text must have its groups in this order, even empty ones, and the array of members in
// ReadDocumentation is indexed in step with it.
constexpr Group kGroups[] = {
    {{"!IGROUP Properties", Form::Exact}, kProperty, std::size(kProperty)},
    {{"!IGROUP Events", Form::Exact}, kEvent, std::size(kEvent)},
    {{"!MGROUP Methods", Form::Exact}, kMethod, std::size(kMethod)},
};

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string WithName(std::string_view text, const std::string &name)
{
    std::string r;
    for (char c : text)
        if (c == '%')
            r += name;
        else
            r += c;
    return r;
}

// Keeps views of the lines and a reference to where, so the text and that string must outlive the
// reader.
class Reader {
public:
    Reader(std::string_view text, const std::string &where) : lines_(lyntext::SplitLines(text)), where_(where) {}

    bool AtEnd() const { return at_ == lines_.size(); }
    // False past the last line, so a caller can look ahead without testing AtEnd first.
    bool Ahead(size_t n, std::string_view prefix) const
    {
        return at_ + n < lines_.size() && StartsWith(lines_[at_ + n], prefix);
    }
    bool EmptyAhead(size_t n) const { return at_ + n < lines_.size() && lines_[at_ + n].empty(); }

    // The lines of patterns, in turn; what follows each Prefix line's
    // text, in order.
    std::vector<std::string> Match(const LinePattern *patterns, size_t count, const std::string &name)
    {
        std::vector<std::string> rest;
        for (size_t n = 0; n < count; ++n) {
            const LinePattern &p = patterns[n];
            if (AtEnd())
                Fail("a documentation section ends early", where_ + ": before '" + std::string(p.text) + "'");
            const std::string_view line = lines_[at_];
            const bool fits = p.form == Form::Any || (p.form == Form::Exact && line == WithName(p.text, name)) ||
                              (p.form == Form::Prefix && StartsWith(line, p.text));
            if (!fits)
                Fail("a documentation line is not as the writer puts it",
                     Where() + ": '" + std::string(line) + "' where '" + std::string(p.text) + "' belongs");
            if (p.form == Form::Prefix)
                rest.emplace_back(line.substr(p.text.size()));
            // Moves on only once the line has fitted, so that Where() in a failure names the line
            // that did not.
            ++at_;
        }
        return rest;
    }
    // Only for lines already looked at: AtEnd tests for equality, so at_ must not go past the end.
    void Skip(size_t n) { at_ += n; }
    std::string Where() const { return where_ + ", line " + std::to_string(at_ + 1); }

private:
    std::vector<std::string_view> lines_;
    size_t at_ = 0;
    const std::string &where_;
};

// A method's line: NAME(PARAMETERS) AS TYPE; its return is documented as
// of that type.
std::string MethodName(const std::vector<std::string> &rest, const Reader &reader)
{
    const std::string &head = rest[0];
    const size_t open = head.find('(');
    // The last ") AS " counts, as the parameters may contain " AS " too. "Add(n AS INTEGER) AS
    // LONG" has open at 3 and as at 16; the type starts 5 characters on, at 21, and the name is
    // "Add".
    const size_t as = head.rfind(") AS ");
    if (open == std::string::npos || as == std::string::npos || as < open)
        Fail("a method's documentation line is not NAME(...) AS TYPE", reader.Where() + ": " + head);
    if (head.substr(as + 5) != rest[1])
        Fail("a method's return is documented with another type than the method",
             reader.Where() + ": " + head + " / " + rest[1]);
    return head.substr(0, open);
}

}  // namespace

std::vector<DocumentedClass> ReadDocumentation(std::string_view text, const std::string &where)
{
    if (text.find('\0') != std::string_view::npos)
        Fail("a NUL in the documentation", where);
    // The patterns hold no line feeds, so Match could not notice that the last one is absent.
    if (!text.empty() && text.back() != '\n')
        Fail("the documentation's last line has no line feed", where);
    std::vector<DocumentedClass> classes;
    Reader reader(text, where);
    while (!reader.AtEnd()) {
        if (!reader.Ahead(0, "!CLASS "))
            Fail("a documentation section does not begin with its !CLASS line", reader.Where());
        DocumentedClass c;
        // The name is not known yet; an empty one will do, since a Prefix pattern does not use it.
        c.name = reader.Match(kClassHead, 1, "")[0];
        if (c.name.empty())
            Fail("a documentation section of a class without a name", reader.Where());
        reader.Match(kClassHead + 1, std::size(kClassHead) - 1, c.name);
        std::vector<std::string> *members[] = {&c.properties, &c.events, &c.methods};
        for (size_t g = 0; g < std::size(kGroups); ++g) {
            const Group &group = kGroups[g];
            reader.Match(&group.head, 1, c.name);
            // Each entry begins with an empty line, and one more parts it
            // from the one before; an empty line ends the group.
            const std::string_view entryStart = group.entry[0].text;
            // Two entries look like this: head, empty, entry, empty, empty, entry, empty. A group
            // without entries is its head and one empty line. The test only looks ahead, so on
            // leaving the loop the closing empty line is still there for kGroupEnd. A second entry
            // after a single empty line is not taken here, and fails at the next group's head or
            // the class tail.
            for (bool first = true;; first = false) {
                const size_t blanks = first ? 1 : 2;
                if (!(reader.EmptyAhead(0) && (first || reader.EmptyAhead(1)) && reader.Ahead(blanks, entryStart)))
                    break;
                reader.Skip(blanks);
                const std::vector<std::string> rest = reader.Match(group.entry, group.entryLines, c.name);
                members[g]->push_back(group.entry == kMethod ? MethodName(rest, reader) : rest[0]);
            }
            reader.Match(&kGroupEnd, 1, c.name);
        }
        reader.Match(kClassTail, std::size(kClassTail), c.name);
        classes.push_back(std::move(c));
    }
    return classes;
}

void CheckDocumentedMembers(const DocumentedClass &documented, const PublishedClass &model, const std::string &where)
{
    std::vector<std::string> registered[3];
    // The kind serves as an index, so its values must be 0, 1 and 2 in the order properties,
    // events, methods used below.
    for (const PublishedMember &m : model.members)
        registered[static_cast<size_t>(m.kind)].push_back(m.name);
    const std::vector<std::string> *members[] = {&documented.properties, &documented.events, &documented.methods};
    static constexpr const char *kKinds[] = {"properties", "events", "methods"};
    for (size_t k = 0; k < 3; ++k) {
        // Order and repetition count as well: "A B" documented against "B A" registered is a
        // failure.
        if (*members[k] == registered[k])
            continue;
        std::string detail = where + ": class " + documented.name + ", documented:";
        for (const std::string &name : *members[k])
            detail += " " + name;
        detail += "; registered:";
        for (const std::string &name : registered[k])
            detail += " " + name;
        Fail((std::string("a class's documentation names other ") + kKinds[k] + " than its model").c_str(), detail);
    }
}

// Finds word inside longer words too, with regard to case: "Add" is in "AddItem". An empty word is
// in any text, but nothing is found when texts is empty.
bool AppearsIn(const std::string &word, const std::vector<std::string_view> &texts)
{
    for (std::string_view text : texts)
        if (text.find(word) != std::string_view::npos)
            return true;
    return false;
}

}  // namespace fuzzing
