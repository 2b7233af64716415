/*
 * Produces the text that -E writes for one source, together with the result that reports on it.
 * PreprocessFile gets the source, preprocesses it or passes it through unchanged, and gathers the
 * messages and the files read. It then gives the preprocessor's result to PreprocessedText, which
 * first puts full names back into the #line directives and then makes sure that the text begins
 * with such a directive.
 */
#include "preprocessed_output.h"

#include <map>
#include <string_view>
#include <utility>

#include "compile_unit.h"
#include "source_file.h"

namespace cli {
namespace {

constexpr std::string_view kLineDirective = "#line ";

std::string LineDirective(const std::string &file) { return "#line 0 \"" + file + "\"\n"; }

// The preprocessor's #line directives name a file whose name is longer
// than the front end keeps by a shorter name of its own (Result::longNames):
// the full name again, which names the file (a later run's front end keeps
// what it can of it).
std::string WithFullNames(std::string text, const std::map<std::string, std::string> &longNames)
{
    if (longNames.empty())
        return text;
    std::string out;
    out.reserve(text.size());
    for (size_t start = 0; start < text.size();) {
        // The line keeps its newline, so lines copied unchanged reproduce the text exactly. A last
        // line without a newline cannot match a quoted name below and is copied as it is.
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string_view line(text.data() + start, end - start);
        bool replaced = false;
        if (line.substr(0, kLineDirective.size()) == kLineDirective) {
            for (const auto &[shorter, full] : longNames) {
                // The opening quote is part of what is compared, so the name b.h does not match a
                // line that ends in "ab.h".
                const std::string quoted = "\"" + shorter + "\"\n";
                if (line.size() > quoted.size() && line.substr(line.size() - quoted.size()) == quoted) {
                    out.append(line.substr(0, line.size() - quoted.size()));
                    out += "\"" + full + "\"\n";
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out.append(line);
        start = end;
    }
    return out;
}

}  // namespace

std::string PreprocessedText(const std::string &file, pp::Result &&preprocessed)
{
    // Only the text is moved out; longNames is a separate member and can still be read in the same
    // call.
    std::string text = WithFullNames(std::move(preprocessed.text), preprocessed.longNames);
    if (std::string_view(text).substr(0, kLineDirective.size()) != kLineDirective)
        text.insert(0, LineDirective(file));
    return text;
}

PreprocessedFile PreprocessFile(const UnitSettings &settings, const std::string &path, const std::string *given)
{
    PreprocessedFile p;
    FileResult &r = p.result;
    r.name = path == "-" ? kStandardInputName : path;
    SourceText block;
    std::string_view source;
    // On failure the text stays empty, and the caller learns of it from the result.
    if (!SourceOfFile(path, given, settings.maxFileSize, block, source, r))
        return p;
    r.diagnostics.KeepWarnings(settings.warnings);
    pp::Result pre;
    if (settings.preprocess == PreprocessMode::None) {
        // With no preprocessing the source itself is the text and the only file read. longNames
        // stays empty, so no directive in it is rewritten.
        pre.text = source;
        pre.files = {r.name};
    } else {
        pre = pp::Preprocess(r.name, source, PreprocessorOptions(settings, &r.diagnostics));
    }
    // Messages and the file list are taken over before pre is given away below, since
    // PreprocessedText empties it in part.
    for (const lynerr::Diagnostic &d : pre.diagnostics.All())
        r.diagnostics.Report(d);
    r.files = pre.files;
    p.text = PreprocessedText(r.name, std::move(pre));
    return p;
}

}  // namespace cli
