// The files read before the preprocessed one (Options::preludes: the
// standard command header, --include FILE), each as though the file
// included it at its first line.
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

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
        inPrelude_ = true;
        File(prelude.name, prelude.path, text);
        inPrelude_ = false;
        if (result_.text.find_first_not_of(" \t\n", start) == std::string::npos) {
            result_.text.resize(start);
            continue;
        }
        result_.text.insert(start, "#line 0 \"" + LineName(prelude.name) + "\"\n");
        result_.text += "#line 0 \"" + LineName(file.name) + "\"\n";
    }
}

const PreludeCommand *Result::PreludeCommandFor(std::string_view word) const
{
    std::string upper(word);
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const PreludeCommand &c : preludeCommands)
        if (c.word == upper || (!c.wholeWords && upper.size() >= 4 && c.word.rfind(upper, 0) == 0))
            return &c;
    return nullptr;
}

}  // namespace pp
