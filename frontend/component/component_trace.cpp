// The listing of calls into the component model.
#include "component/component_trace.h"

#include <cstdio>

namespace {

// Borrowed, not owned: the vector passed to ComponentTraceTo must outlive the listing, or the
// listing must be stopped with null first.
std::vector<std::string> *traceLines = nullptr;

}  // namespace

void ComponentTraceTo(std::vector<std::string> *lines) { traceLines = lines; }

bool ComponentTraceOn() { return traceLines != nullptr; }

void ComponentTrace(const char *call, std::initializer_list<std::string> arguments)
{
    // With no listing the call does nothing, though its callers have already built the argument
    // strings by then.
    if (!traceLines)
        return;
    std::string line = call;
    line += '(';
    // The separator goes before each argument but the first, so an empty list gives
    // "ResetComponentModel()".
    bool first = true;
    for (const std::string &a : arguments) {
        if (!first)
            line += ", ";
        line += a;
        first = false;
    }
    line += ')';
    traceLines->push_back(std::move(line));
}

std::string TraceText(const LData *d)
{
    if (!d)
        return "-";
    const char *text = reinterpret_cast<const char *>(d->value);
    return text ? text : "";
}

std::string TraceNode(const LData *d)
{
    if (!d)
        return "-";
    std::string text = "#";
    text += std::to_string(d->value);
    return text;
}

std::string TraceNumber(const LData *d)
{
    if (!d)
        return "-";
    // The longest result, "0x" with 16 hex digits and the NUL, takes 19 bytes.
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(d->value));
    return text;
}
