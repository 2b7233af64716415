// What the stand-ins of the component model keep, for tests.
#pragma once

#include <string>
#include <vector>

// A typed parameter as AddTypedParameter registered it: the prefix as
// written (empty when there was none or it was not REF), name and type.
struct TypedParameterRecord {
    std::string prefix, name, type;
};
// The typed parameters registered since the last ResetComponentModel, in
// order.
const std::vector<TypedParameterRecord> &PendingTypedParameters();
