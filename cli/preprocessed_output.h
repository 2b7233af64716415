// -E: a file's preprocessed text, as the front end would read it, for
// reading or for compiling later with --pp=none.
#pragma once

#include <string>

#include "command_options.h"
#include "compile_file.h"
#include "preprocess.h"

namespace cli {

struct PreprocessedFile {
    FileResult result;  // its name, whether it was read, its messages, the files read
    std::string text;   // what -E writes for it
};

// Preprocess `path` (text: its contents when already read, as for "-") as
// its compile would, and nothing more: messages of the preprocessor (and
// with --trace-pp the rules applied) in result.
PreprocessedFile PreprocessFile(const UnitSettings &settings, const std::string &path, const std::string *text);

// The text -E writes for file: the preprocessed text (taken from
// preprocessed), with a #line that names the file before it unless it
// begins with one (the first file read is the standard input otherwise),
// and the files named in full in the #line directives of includes, however
// long their names.
std::string PreprocessedText(const std::string &file, pp::Result &&preprocessed);

}  // namespace cli
