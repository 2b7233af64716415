// Test support for the preprocessor: its messages in one line each, and
// the options of the full preprocessor.
#pragma once

#include <cstdio>
#include <string>

#include "preprocess.h"

namespace testing_support {

// "FILE:LINE:COLUMN CODE text" per message ("note" for a note).
inline std::string Messages(const pp::Result &r)
{
    std::string out;
    for (const lynerr::Diagnostic &m : r.diagnostics.All()) {
        char code[8];
        if (m.severity == lynerr::Severity::Note)
            std::snprintf(code, sizeof code, "note");
        else
            std::snprintf(code, sizeof code, "%c%04u", m.severity == lynerr::Severity::Error ? 'E' : 'W',
                          m.code & 0xFFFFu);
        out += m.file + ":" + std::to_string(m.line) + ":" + std::to_string(m.column) + " " + code + " " + m.text + "\n";
    }
    return out;
}

inline pp::Result PreprocessFull(const std::string &text)
{
    pp::Options options;
    options.full = true;
    return pp::Preprocess("t.src", text, options);
}

}  // namespace testing_support
