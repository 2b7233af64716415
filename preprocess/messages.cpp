// The preprocessor's message table, built from pp_messages.def.
#include "preprocess.h"

namespace pp {

const std::vector<MessageInfo> &MessageTable()
{
    constexpr lynerr::Severity ERROR = lynerr::Severity::Error;
    constexpr lynerr::Severity WARNING = lynerr::Severity::Warning;
    static const std::vector<MessageInfo> table = {
#define MESSAGE(code, name, severity, text) {code, #name, severity, text},
#include "pp_messages.def"
#undef MESSAGE
    };
    return table;
}

}  // namespace pp
