// Stand-ins for the component model until the component classes are built:
// they generate nothing. Typed parameters are checked and kept in a list, so
// the parameter rules can be seen at work.
#include "component/component_model.h"

#include <strings.h>

#include "diag/diagnostics.h"
#include "lynerr.h"

namespace {

std::vector<TypedParameterRecord> pendingParameters;

std::string TextOf(const LData *d)
{
    const char *text = d ? reinterpret_cast<const char *>(d->value) : nullptr;
    return text ? text : "";
}

}  // namespace

int ResetComponentModel()
{
    pendingParameters.clear();
    return 0;
}
int BeginPublished() { return 0; }
int ExpandClassEnd() { return 0; }
int NoteMethodImplementation(LData *) { return 0; }

// Only the prefix REF (in any case) is kept; another word is reported at
// its line and the parameter is registered without it.
int AddTypedParameter(LData *prefix, LData *name, LData *type)
{
    TypedParameterRecord p{"", TextOf(name), TextOf(type)};
    if (prefix) {
        std::string word = TextOf(prefix);
        if (strcasecmp(word.c_str(), "REF") == 0)
            p.prefix = word;
        else
            ErrorAtLine(MSG_INVALID_ITEM, prefix->line, 1);
    }
    pendingParameters.push_back(std::move(p));
    return 0;
}

const std::vector<TypedParameterRecord> &PendingTypedParameters() { return pendingParameters; }

int CompleteComponents(_sgraph *) { return 0; }
