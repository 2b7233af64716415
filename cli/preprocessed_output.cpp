#include "preprocessed_output.h"

#include <string_view>

#include "compile_unit.h"
#include "source_file.h"

namespace cli {
namespace {

constexpr std::string_view kLineDirective = "#line ";

std::string LineDirective(const std::string &file) { return "#line 0 \"" + file + "\"\n"; }

// The preprocessor's #line directives name a file whose name is longer
// than the front end keeps by a shorter name of its own (Result::longNames):
// the full name again, which a later run gets in full from the front end's
// messages only as it cuts it, but which names the file.
std::string WithFullNames(const std::string &text, const pp::Result &preprocessed)
{
    if (preprocessed.longNames.empty())
        return text;
    std::string out;
    out.reserve(text.size());
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string_view line(text.data() + start, end - start);
        bool replaced = false;
        if (line.substr(0, kLineDirective.size()) == kLineDirective) {
            for (const auto &[shorter, full] : preprocessed.longNames) {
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

std::string PreprocessedText(const std::string &file, const pp::Result &preprocessed)
{
    const std::string text = WithFullNames(preprocessed.text, preprocessed);
    if (std::string_view(text).substr(0, kLineDirective.size()) == kLineDirective)
        return text;
    return LineDirective(file) + text;
}

PreprocessedFile PreprocessFile(const UnitSettings &settings, const std::string &path, const std::string *given)
{
    PreprocessedFile p;
    FileResult &r = p.result;
    r.name = path == "-" ? kStandardInputName : path;
    SourceText block;
    std::string reason;
    std::string_view source;
    if (given) {
        source = *given;
    } else if (ReadSourceFile(path, block, reason, settings.maxFileSize)) {
        source = {block.data() ? block.data() : "", block.size()};
    } else {
        r.failed = true;
        r.failure = "cannot read '" + path + "': " + reason;
        return p;
    }
    r.diagnostics.KeepWarnings(settings.warnings);
    pp::Result pre;
    if (settings.preprocess == PreprocessMode::None) {
        pre.text = source;
        pre.files = {r.name};
    } else {
        pre = pp::Preprocess(r.name, source, PreprocessorOptions(settings, &r.diagnostics));
    }
    for (const lynerr::Diagnostic &d : pre.diagnostics.All())
        r.diagnostics.Report(d);
    r.files = pre.files;
    p.text = PreprocessedText(r.name, pre);
    return p;
}

}  // namespace cli
