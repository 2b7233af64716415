// The component model: classes with published members, and what is
// generated from them. Until the component classes are built these are
// stand-ins with the interface the scanner and the parser call.
#pragma once

#include <string>
#include <vector>

#include "lyngraph.h"

int ResetComponentModel();
int BeginPublished();
int ExpandClassEnd();
int NoteMethodImplementation(LData *name);
int AddTypedParameter(LData *prefix, LData *name, LData *type);
int CompleteComponents(_sgraph *g);

// A typed parameter as AddTypedParameter registered it: the prefix as
// written (empty when there was none or it was not REF), name and type.
struct TypedParameterRecord {
    std::string prefix, name, type;
};
// The typed parameters registered since the last ResetComponentModel, in
// order.
const std::vector<TypedParameterRecord> &PendingTypedParameters();
