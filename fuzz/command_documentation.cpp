/*
 * Replays the end of a command run for one compile unit and compares the .dtl files it leaves with
 * a model computed here from the same sections. The unit's results are copied into a file result
 * and written through cli::DocumentationFiles into a temporary directory. The directory is then
 * listed, and each file found is matched with its expected text, read back, struck off the
 * expected map and removed. All calls share that one directory, so each must leave it empty for
 * the next.
 */
#include "command_documentation.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <system_error>

#include "command_options.h"
#include "compile_file.h"
#include "documentation_check.h"
#include "documentation_files.h"
#include "fuzz_support.h"

namespace fuzzing {
namespace {

namespace fs = std::filesystem;

const std::string kFile = "fuzz.src";

struct PrivateDirectory {
    std::string path;
    PrivateDirectory()
    {
        // mkdtemp replaces the X's in place, so the pattern needs a writable buffer, and it is the
        // directory's real name only after the call succeeds.
        std::string pattern = (fs::temp_directory_path() / "lynrir-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            Fail("no directory for the .dtl files", pattern);
        path = pattern;
    }
    ~PrivateDirectory()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

const std::string &DocumentationDirectory()
{
    // Made on the first call and removed at normal process exit.
    static const PrivateDirectory directory;
    return directory.path;
}

std::string ReadAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What each .dtl should hold: the distinct sections that go to it, in the
// order they came.
std::map<std::string, std::string> Expected(const cli::UnitResult &unit, const std::string &dir)
{
    // Repeats are dropped per path, not per unit: sections A, B, A for one path give "AB", while A
    // for a second path is still kept there.
    std::map<std::string, std::string> texts;
    std::map<std::string, std::set<std::string>> seen;
    for (const cli::DocumentationSection &s : unit.documentation) {
        const std::string path = cli::DocumentationPath(s.file, dir);
        // With dir "/tmp/d", "/tmp/d/a.dtl" passes; "/tmp/dx/a.dtl" fails the prefix test and
        // "/tmp/d/x/a.dtl" the search for a further slash.
        if (path.compare(0, dir.size() + 1, dir + "/") != 0 || path.find('/', dir.size() + 1) != std::string::npos)
            Fail("a .dtl of --doc-dir lies outside it", s.file + " -> " + path);
        std::string &text = texts[path];
        if (seen[path].insert(s.text).second)
            text += s.text;
    }
    return texts;
}

bool Warned(const lynerr::DiagnosticCollector &warnings, const std::string &path)
{
    for (const lynerr::Diagnostic &w : warnings.All())
        if (w.text.find(path) != std::string::npos)
            return true;
    return false;
}

}  // namespace

void CheckCommandDocumentation(const cli::UnitResult &unit, const std::vector<std::string_view> &texts)
{
    const std::string &dir = DocumentationDirectory();
    cli::Command cmd;
    cmd.files = {kFile};
    cmd.docDir = dir;
    cli::FileResult file;
    file.name = kFile;
    file.diagnostics = unit.diagnostics;
    file.documentation = unit.documentation;
    file.files = unit.files;
    cli::DocumentationFiles documentation(cmd);
    documentation.Add(file);
    const lynerr::DiagnosticCollector warnings = documentation.Write();

    const bool errors = !unit.compiled || unit.diagnostics.Errors() > 0;
    std::map<std::string, std::string> expected;
    if (!errors)
        expected = Expected(unit, dir);
    std::error_code error;
    // Listed in full first, because the loop below removes entries from the directory.
    std::vector<fs::path> written;
    for (const fs::directory_entry &entry : fs::directory_iterator(dir, error))
        written.push_back(entry.path());
    if (error)
        Fail("the .dtl directory cannot be read", dir + ": " + error.message());
    if (errors && !written.empty())
        Fail("a .dtl written for a unit with errors", written.front().string());
    for (const fs::path &path : written) {
        auto it = expected.find(path.string());
        if (it == expected.end())
            Fail("a file in the .dtl directory that none of the unit's classes goes to", path.string());
        const std::string text = ReadAll(path);
        if (text != it->second)
            Fail("a .dtl does not hold its distinct sections in order", path.string());
        for (const DocumentedClass &c : ReadDocumentation(text, path.string()))
            if (!AppearsIn(c.name, texts))
                Fail("a documented class's name is not in the input", path.string() + ": " + c.name);
        // What stays in the map after the loop is the files that were not written; each of these
        // needs a warning containing its path.
        expected.erase(it);
        if (!fs::remove(path, error))
            Fail("a .dtl cannot be removed", path.string() + ": " + error.message());
    }
    for (const auto &[path, text] : expected)
        if (!Warned(warnings, path))
            Fail("a .dtl neither written nor warned about", path);
}

}  // namespace fuzzing
