// A compile unit as the command runs one (cli::CompileUnit: the
// preprocessor, then the front end on its output, the messages put back
// into positions of the original files), and the .dtl files the command
// writes for it. The first byte chooses the settings (fuzz_support.h); the
// second the command-line defines (as the preprocess target's first byte:
// bits 0 to 2), the full preprocessor with the standard command header
// (bit 3; else the light one) and option 44 (bit 4); the rest is the main file and the files it may include (input_files.h), read
// from memory. Checks: a unit compiles exactly when the preprocessor
// reported no error, and then has a graph; every line of its sink has
// text; unless the input's own text could make a #line, every message
// names a file of the input and a line it has (or the one after its last,
// or none; see CheckPlaces); every documentation section reads back as the
// writer's, and the .dtl files are as command_documentation.h says. Every
// debug-heap block is back once the unit's graph is deleted, and the
// component model keeps nothing of the run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "command_documentation.h"
#include "compile_unit.h"
#include "component/component_trace.h"
#include "documentation_check.h"
#include "fuzz_support.h"
#include "input_files.h"
#include "lyngen.h"
#include "lynerr.h"
#include "preprocess.h"
#include "standard_header.h"
#include "unit_support.h"

namespace {

using fuzzing::InputFiles;

const std::string kMainFile = "fuzz.src";
constexpr uint8_t kFullPreprocessor = 0x08;
constexpr uint8_t kDocumentation = 0x10;

struct CheckedOutput final : OutputSink {
    void Write(const OutputLine &line) override
    {
        if (line.text.empty())
            fuzzing::Fail("empty output line");
    }
};

bool IsPreprocessorCode(uint32_t code)
{
    for (const pp::MessageInfo &m : pp::MessageTable())
        if (m.code == code)
            return true;
    return false;
}

// Line 0 is none (an unexpected end of statement is reported at the line
// before the one its ";" is in). After an include, a message may name the
// including file at a line of the included one: the front end names the
// file it is reading when it reports, and a statement is reported once the
// token after it is read, which for the last statement of an included file
// lies beyond the #line that goes back; where a file was included, a line
// is held only to the longest file's lines. Columns are not looked at: the
// front end counts them in its own buffer, where an unterminated bracket
// string's line feeds and the text generated for a published class move
// them. That text (a finished class's initComponent and accessors, put
// after the input) has no file: a message in it, when a block left open
// takes it in, names none.
void CheckPlaces(const lynerr::DiagnosticCollector &messages, const InputFiles &files, bool generatedText)
{
    size_t longest = 0;
    for (const auto &[name, text] : files.files)
        longest = std::max(longest, fuzzing::LinesOf(text));
    for (const lynerr::Diagnostic &m : messages.All()) {
        if (generatedText && m.file.empty())
            continue;
        const std::string where = m.file + ":" + std::to_string(m.line) + ": " + m.text;
        const std::string *text = files.TextOf(m.file);
        if (!text)
            fuzzing::Fail("a message names a file the input has not", where);
        const size_t lines = files.filesRead > 0 ? longest : fuzzing::LinesOf(*text);
        if (m.line < 0 || static_cast<size_t>(m.line) > lines + 1)
            fuzzing::Fail("a message names a line its file has not", where);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t settingsByte = data[0];
    const bool documentation = (data[1] & kDocumentation) != 0;
    cli::UnitSettings settings = fuzzing::UnitSettingsFor(settingsByte, documentation);
    settings.preprocess = (data[1] & kFullPreprocessor) ? cli::PreprocessMode::Full : cli::PreprocessMode::Light;
    settings.includeDirs = {"inc", "sys/"};
    settings.defines = fuzzing::DefinesFor(data[1]);
    InputFiles files =
        fuzzing::SplitInputFiles(std::string_view(reinterpret_cast<const char *>(data + 2), size - 2), kMainFile);
    settings.readFile = files.Reader();
    settings.maxFileSize = fuzzing::kMostIncludedText;

    const long heapBefore = lynerr::HeapLiveBlocks();
    {
        CheckedOutput output;
        std::vector<std::string> calls;
        if (settingsByte & fuzzing::kComponentTrace)
            ComponentTraceTo(&calls);
        cli::UnitResult unit = cli::CompileUnit(settings, kMainFile, files.MainText(), output);
        ComponentTraceTo(nullptr);
        bool preprocessorErrors = false;
        for (const lynerr::Diagnostic &m : unit.diagnostics.All())
            preprocessorErrors |= m.severity == lynerr::Severity::Error && IsPreprocessorCode(m.code);
        if (unit.compiled == preprocessorErrors)
            fuzzing::Fail(unit.compiled ? "a unit compiled after the preprocessor's errors"
                                        : "a unit not compiled without an error of the preprocessor");
        if (unit.compiled && !unit.graph)
            fuzzing::Fail("a compiled unit without a graph");
        bool finishedClasses = false;
        for (const PublishedClass &c : unit.outputs.classes)
            finishedClasses |= !c.name.empty();
        if (!fuzzing::MentionsLine(files)) {
            // The full preprocessor reads the standard command header
            // first, a file of the run as well.
            if (settings.preprocess == cli::PreprocessMode::Full && settings.standardHeader) {
                const pp::Prelude header = pp::StandardHeaderPrelude();
                files.files.emplace(header.name, header.text);
            }
            CheckPlaces(unit.diagnostics, files, finishedClasses);
        }
        if (!documentation && !unit.documentation.empty())
            fuzzing::Fail("documentation without option 44");
        for (const cli::DocumentationSection &s : unit.documentation)
            fuzzing::ReadDocumentation(s.text, s.file + ":" + std::to_string(s.line));
        if (documentation) {
            // A class's name may come from a define.
            std::vector<std::string_view> texts;
            for (const auto &[name, text] : files.files)
                texts.push_back(text);
            for (const pp::Define &d : settings.defines)
                texts.push_back(d.text);
            fuzzing::CheckCommandDocumentation(unit, texts);
        }
    }
    if (lynerr::HeapLiveBlocks() != heapBefore)
        fuzzing::Fail("debug-heap blocks still out after the unit's graph was deleted");
    lyngen::Reset();
    fuzzing::ExpectNothingLeftBehind();
    return 0;
}
