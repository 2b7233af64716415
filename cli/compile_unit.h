// One compile unit: a source text through the preprocessor and the front
// end, with the settings it is given, to its graph, its messages in
// positions of the original files, and what it told the code generator.
// The command's file loop, its -j workers and the language server all
// compile through CompileUnit.
//
// The result depends only on the arguments: the unit sets the option table
// for its run (the command's definitions, then settings.options), forgets
// what the front end carries from run to run by design, and puts the
// option table, the token observer and the parse trace back as it found
// them. The front end runs one compile at a time per process, so units do
// too.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "command_options.h"
#include "component/published_classes.h"
#include "diagnostic.h"
#include "driver/output_sink.h"
#include "lyngen.h"
#include "lyngraph.h"
#include "preprocess.h"

namespace cli {

struct GraphDeleter {
    void operator()(_sgraph *g) const { SgraphDelete(g); }
};
using Graph = std::unique_ptr<_sgraph, GraphDeleter>;

// What the front end told the code generator, and what its component
// model knew of the classes at the end of the run.
struct UnitOutputs {
    std::vector<lyngen::Export> exports;
    std::vector<std::string> libraries;
    std::vector<PublishedClass> classes;
};

// A class's section of its .dtl file (option 44).
struct DocumentationSection {
    std::string file;  // the file the class was declared in, as messages name it
    int line;          // its PUBLISHED line
    std::string text;  // empty for a class without a PUBLISHED section
};

struct UnitResult {
    bool compiled = false;  // false when preprocessing failed: nothing was parsed
    Graph graph;
    // The preprocessor's messages and the front end's, in positions of the
    // original files; warnings left out unless settings.warnings.
    lynerr::DiagnosticCollector diagnostics;
    UnitOutputs outputs;
    // With option 44, the documentation of every class in the order the
    // classes ended; a unit writes no file itself.
    std::vector<DocumentationSection> documentation;
    // The files read: the unit's own, then every include.
    std::vector<std::string> files;
};

// text: the source as read (LF line ends). file: the name messages and
// #line give it; includes are looked for beside it. Every line the run
// writes goes to sink: the front end's own (accessor notes, ...), and the
// token listing and parse trace when settings ask for them; the
// documentation goes into the result instead. Messages and documentation
// name every file in full, however long its name (the front end's file
// record keeps 255 characters). textDone, when given, is called as soon as
// text is read no more (after preprocessing), so that a large source need
// not live through the parse.
UnitResult CompileUnit(const UnitSettings &settings, const std::string &file, std::string_view text,
                       OutputSink &sink, const std::function<void()> &textDone = {});

// The preprocessor's options for a unit: its mode, -I, -D, the size limit,
// and in full mode the files read before each file (the built-in standard
// header unless --no-std, then the --include files). With
// settings.tracePreprocessor, each rule applied is a note in `trace`.
pp::Options PreprocessorOptions(const UnitSettings &settings, lynerr::DiagnosticCollector *trace);

// The note --trace-pp gives for a rule applied: at the place it applied,
// "rule RULEFILE:RULELINE applied: RULE".
lynerr::Diagnostic RuleAppliedNote(const pp::RuleApplied &applied);

}  // namespace cli
