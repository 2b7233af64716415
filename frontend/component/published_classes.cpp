// The component model's classes copied out as plain data.
#include "component/published_classes.h"

#include "component/component_state.h"

namespace {

void AddMembers(std::vector<PublishedMember> &to, const MemberList &list, PublishedMember::Kind kind)
{
    for (const ComponentMember *m = list.head; m; m = m->next) {
        PublishedMember p;
        p.kind = kind;
        p.node = m->node;
        // CStr never returns null, so even an empty text can be assigned to a std::string, and the
        // copies outlive the model's next reset.
        p.name = m->name.CStr();
        p.type = m->type.CStr();
        p.category = m->category.CStr();
        p.description = m->description.CStr();
        p.options = m->extra.CStr();
        if (kind == PublishedMember::Kind::Method) {
            // The cast rests on kind alone, so Kind::Method may be passed only with a list of
            // MethodMember nodes. A parameter with prefix REF and type ARRAY gives "REF ARRAY";
            // without a prefix the type stands alone, with no leading blank.
            for (const ComponentMember *q = static_cast<const MethodMember *>(m)->parameters.head; q; q = q->next)
                p.parameterTypes.push_back(q->extra.Length() > 0 ? std::string(q->extra.CStr()) + " " + q->type.CStr()
                                                                 : std::string(q->type.CStr()));
        }
        to.push_back(std::move(p));
    }
}

PublishedClass Described(const ComponentClass &c, bool finished)
{
    PublishedClass d;
    // An unfinished class keeps its three texts empty; the empty name is how a caller tells it
    // from a finished one.
    if (finished) {
        d.name = c.name.CStr();
        d.category = c.category.CStr();
        d.description = c.description.CStr();
    }
    AddMembers(d.members, c.properties, PublishedMember::Kind::Property);
    AddMembers(d.members, c.events, PublishedMember::Kind::Event);
    AddMembers(d.members, c.methods, PublishedMember::Kind::Method);
    return d;
}

}  // namespace

std::vector<PublishedClass> PublishedClasses()
{
    const ComponentModel &model = TheComponentModel();
    std::vector<PublishedClass> classes;
    for (const ComponentMember *c = model.finishedClasses.head; c; c = c->next)
        classes.push_back(Described(*static_cast<const ComponentClass *>(c), true));
    // The open class is described last and added only when it has members, so a run that left none
    // behind gets no nameless entry.
    PublishedClass open = Described(model.currentClass, false);
    if (!open.members.empty())
        classes.push_back(std::move(open));
    return classes;
}
