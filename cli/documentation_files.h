// The .dtl files of a run of the command (--doc): the documentation of the
// files compiled without errors, written at the end of the run, each file
// afresh and whole.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "command_options.h"
#include "compile_file.h"
#include "diagnostic.h"

namespace cli {

// Where a class's documentation goes: FILE.dtl beside the file it was
// declared in (foo.src gives foo.dtl), or that name in docDir.
std::string DocumentationPath(const std::string &file, const std::string &docDir);

class DocumentationFiles {
public:
    explicit DocumentationFiles(const Command &cmd);

    // A file's result, in command-line order: its sections are kept unless
    // it had errors, and the files it read are the run's sources.
    void Add(const FileResult &r);

    // Writes every .dtl the sections go to: a new file with each distinct
    // section once, in the order they came, put in place of the old one
    // (written beside it, then renamed, so that no failure leaves half a
    // file). Not written, each with a warning at its first class: a .dtl
    // that is a source of the run, one that cannot be written, and the
    // documentation of the standard input's classes (it has no file name).
    lynerr::DiagnosticCollector Write();

private:
    struct Target {
        std::string path;
        std::string file;  // the first section's class, where its warnings stand
        int line;
        std::string text;
        std::set<std::string> sections;
    };
    void Warn(lynerr::DiagnosticCollector &into, const std::string &file, int line, const std::string &why) const;

    const Command &cmd_;
    std::vector<Target> targets_;  // in the order their first sections came
    std::map<std::string, size_t> byPath_;
    std::vector<std::string> sources_;
    std::vector<DocumentationSection> fromStandardInput_;
};

}  // namespace cli
