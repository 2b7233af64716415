// A message as the command shows it, whatever reported it (the front end or
// the light preprocessor), in positions of the original files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

enum class Severity { Error, Warning, Note };

struct Diagnostic {
    Severity severity;
    uint32_t code;  // 0 for a note
    std::string file;
    int line;       // 0 when there is none
    int column;     // 0 when unknown
    std::string text;
    std::vector<Diagnostic> notes;
};

inline const char *SeverityName(Severity s)
{
    return s == Severity::Error ? "error" : s == Severity::Warning ? "warning" : "note";
}

}  // namespace cli
