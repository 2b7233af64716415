// The files read before the preprocessed one (Options::preludes: the
// standard command header, --include FILE), each as though the file
// included it at its first line.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "preprocessor.h"
#include "pp_codes.h"

namespace pp {

// What a prelude defines and its rules hold for the file. Its lines go out
// only when some line of it puts out text (a header of directives and
// comments puts out blank lines only, and the file's text stays as it
// would be without it); then framed by #line, so that the file's lines
// keep their numbers. A prelude that cannot be read is reported at the file, as a
// missing #include is at its line.
void Preprocessor::Preludes(const Source &file)
{
    for (const Prelude &prelude : options_.preludes) {
        std::string text = prelude.text;
        std::string reason;
        if (!prelude.path.empty() && !Read(prelude.path, text, reason)) {
            if (reason == std::strerror(ENOENT) || reason == std::strerror(ENOTDIR))
                Report(PP_INCLUDE_NOT_FOUND, file.name, 0, 0, "'" + prelude.name + "' (--include)");
            else
                Report(PP_INCLUDE_UNREADABLE, file.name, 0, 0, prelude.name + " (--include): " + reason);
            continue;
        }
        if (!text.empty() && text.back() != '\n')
            text += '\n';
        const size_t start = result_.text.size();
        File(prelude.name, prelude.path, text);
        if (result_.text.find_first_not_of(" \t\n", start) == std::string::npos) {
            result_.text.resize(start);
            continue;
        }
        result_.text.insert(start, "#line 0 \"" + LineName(prelude.name) + "\"\n");
        result_.text += "#line 0 \"" + LineName(file.name) + "\"\n";
    }
}

void Preprocessor::Take(const PreludeState &left)
{
    defines_ = left.defines;
    rules_ = left.rules;
    textBlocks_ = left.textBlocks;
    for (const TextBlockRule &block : textBlocks_)
        longestTextBlockStart_ = std::max(longestTextBlockStart_, block.start.size());
    result_.files.insert(result_.files.end(), left.files.begin(), left.files.end());
}

std::shared_ptr<const PreludeState> Preprocessor::TakePreludesLeft()
{
    auto left = std::make_shared<PreludeState>();
    left->defines = std::move(defines_);
    left->rules = std::move(rules_);
    left->textBlocks = std::move(textBlocks_);
    left->files = std::move(result_.files);
    return left;
}

std::shared_ptr<const PreludeState> PreparePreludes(const Options &options)
{
    if (!options.full || options.preludes.empty() || options.prepared || options.trace)
        return nullptr;
    Result result;
    Preprocessor pre(options, result);
    pre.File("", "", "");  // no path: the empty file is not among the files read
    if (!result.diagnostics.All().empty() || result.text.find_first_not_of('\n') != std::string::npos ||
        !result.columns.Empty() || !result.longNames.empty())
        return nullptr;
    return pre.TakePreludesLeft();
}

}  // namespace pp
