// Writing the run's .dtl files: collected from the results, each written
// once at the end into a temporary file beside it and renamed into place.
#include "documentation_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "component/component_state.h"
#include "lynerr.h"
#include "message_catalog.h"
#include "source_file.h"

namespace cli {
namespace {

// Keeps the slash, so a name can be appended directly; a bare file name gives "", the current
// directory.
std::string DirectoryOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The mode a new file gets from the process's umask.
mode_t NewFileMode()
{
    // The umask can be read only by setting it, so the second call puts it back. A mask of 022
    // gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// write may take only part of the text, so the loop goes on from what was done. On failure errno
// holds the reason for ReplaceFile, which is why a write of 0 bytes sets one.
bool WriteAll(int fd, const std::string &text)
{
    for (size_t done = 0; done < text.size();) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// path holding exactly text, or the system's reason why not. Through a
// symbolic link the file it names is replaced, and an existing file keeps
// its mode.
std::string ReplaceFile(const std::string &path, const std::string &text)
{
    char resolved[PATH_MAX];
    // realpath fails for a file that does not exist yet, and path is then used as given.
    const std::string target = realpath(path.c_str(), resolved) ? std::string(resolved) : path;
    struct stat st {};
    const mode_t mode = stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
    const std::string directory = DirectoryOf(target);
    // The temporary file sits in the target's own directory because rename cannot cross file
    // systems. For "doc/a.dtl" the template is "doc/.a.dtl.XXXXXX", and mkstemp puts the real name
    // into the string that rename and unlink use later.
    std::string temporary = directory + "." + target.substr(directory.size()) + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return std::strerror(errno);
    // mkstemp creates the file readable and writable by its owner alone, so the mode must be set
    // before the rename.
    bool ok = WriteAll(fd, text) && fchmod(fd, mode) == 0;
    // Saved at once, since close and unlink may change errno. A later failure is recorded only
    // while ok holds, so the first reason is the one returned.
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (ok)
        return "";
    unlink(temporary.c_str());
    return std::strerror(error);
}

// A file by what it is, whatever its name.
using FileIdentity = std::pair<dev_t, ino_t>;

std::set<FileIdentity> Identities(std::vector<std::string> names)
{
    // Sorting brings equal names together, so a header read by many files is looked up once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::set<FileIdentity> identities;
    for (const std::string &name : names) {
        struct stat st {};
        // Names that cannot be looked up are left out. Two spellings of one file, such as "a.src"
        // and "./a.src", give one identity.
        if (stat(name.c_str(), &st) == 0)
            identities.insert({st.st_dev, st.st_ino});
    }
    return identities;
}

}  // namespace

std::string DocumentationPath(const std::string &file, const std::string &docDir)
{
    std::string beside = DocumentationFileName(file.c_str()).CStr();
    if (docDir.empty())
        return beside;
    const size_t slash = beside.find_last_of("/\\");
    std::string name = slash == std::string::npos ? beside : beside.substr(slash + 1);
    return docDir.back() == '/' ? docDir + name : docDir + "/" + name;
}

// Keeps a reference to cmd, which must outlive this object.
DocumentationFiles::DocumentationFiles(const Command &cmd) : cmd_(cmd)
{
    for (const std::string &file : cmd.files)
        if (file != "-")
            sources_.push_back(file);
}

void DocumentationFiles::Add(const FileResult &r)
{
    // Done before the error check, so that the files of a failed compile are also kept from being
    // overwritten in Write.
    sources_.insert(sources_.end(), r.files.begin(), r.files.end());
    if (r.failed || r.diagnostics.Errors() > 0)
        return;
    for (const DocumentationSection &s : r.documentation) {
        if (s.file == kStandardInputName) {
            fromStandardInput_.push_back(s);
            continue;
        }
        const std::string path = DocumentationPath(s.file, cmd_.docDir);
        // The map holds an index, not a pointer, because targets_ may move its elements as it
        // grows. A section with empty text still makes a target, so its .dtl is written even if
        // nothing else goes into it.
        auto [at, added] = byPath_.emplace(path, targets_.size());
        if (added)
            targets_.push_back(Target{path, s.file, s.line, "", {}});
        Target &target = targets_[at->second];
        // A class of a header that several files include is the same
        // section each time: it is written once.
        if (!target.sections.insert(s.text).second)
            continue;
        target.text += s.text;
    }
}

void DocumentationFiles::Warn(lynerr::DiagnosticCollector &into, const std::string &file, int line,
                              const std::string &why) const
{
    const CatalogEntry *entry = FindMessage(MSG_DOCUMENTATION_NOT_WRITTEN);
    // Without a catalog entry the message is the reason alone.
    std::string text = entry ? entry->text : "%s";
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, why);
    into.Report({MSG_DOCUMENTATION_NOT_WRITTEN, lynerr::Severity::Warning, file, line, 0, text});
}

lynerr::DiagnosticCollector DocumentationFiles::Write()
{
    lynerr::DiagnosticCollector warnings;
    warnings.KeepWarnings(cmd_.unit.warnings);
    if (!fromStandardInput_.empty()) {
        // One warning, at the first class, stands for all the classes of the standard input.
        const DocumentationSection &first = fromStandardInput_.front();
        Warn(warnings, first.file, first.line, "the standard input has no file name to give it");
    }
    const std::set<FileIdentity> sources = Identities(sources_);
    for (const Target &t : targets_) {
        struct stat st {};
        // Compared by identity, so a source reached through a link or another spelling is
        // recognised. A path that does not exist yet cannot be a source.
        if (stat(t.path.c_str(), &st) == 0 && sources.count({st.st_dev, st.st_ino})) {
            Warn(warnings, t.file, t.line, t.path + " is a source file of this run");
            continue;
        }
        const std::string reason = ReplaceFile(t.path, t.text);
        // A failure costs only this file; the loop goes on with the others.
        if (!reason.empty())
            Warn(warnings, t.file, t.line, t.path + " (" + reason + ")");
    }
    return warnings;
}

}  // namespace cli
