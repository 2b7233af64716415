/*
 * Turns the names a compile read into make rules, picks the file each rule goes to and writes
 * those files. DependencyRule escapes file names itself but takes targets as they come, so
 * DefaultTarget hands back a name already escaped. DependencyDestination gives the name under
 * which DependencyFiles gathers rules, and no file is opened before Write.
 */
#include "dependencies.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "source_file.h"

namespace cli {
namespace {

constexpr size_t kRuleWidth = 75;  // a line's characters, its backslash included

// The extension of the last part of path: from its last "." on (a name
// that begins with its only "." has none).
size_t ExtensionAt(const std::string &path)
{
    // A dot counts only after the first character of the last part. In "out.d/x" the dot at 3 lies
    // before base 6, and in "src/.rc" it is at base 4, so both give path.size() and WithExtension
    // appends instead of replacing.
    const size_t slash = path.rfind('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    return dot == std::string::npos || dot <= base ? path.size() : dot;
}

std::string WithExtension(const std::string &path, const char *extension)
{
    return path.substr(0, ExtensionAt(path)) + extension;
}

}  // namespace

std::string MakeEscaped(const std::string &name)
{
    std::string out;
    size_t backslashes = 0;
    for (char c : name) {
        if (c == ' ' || c == '\t') {
            // The backslashes just before the blank are already in out once. Adding as many again
            // doubles them, and one more escapes the blank.
            out.append(backslashes, '\\');
            out += '\\';
        } else if (c == '#') {
            out += '\\';
        } else if (c == '$') {
            out += '$';
        }
        out += c;
        backslashes = c == '\\' ? backslashes + 1 : 0;
    }
    return out;
}

std::string DefaultTarget(const std::string &source)
{
    if (source == "-")
        return "-";
    const size_t slash = source.rfind('/');
    return MakeEscaped(WithExtension(slash == std::string::npos ? source : source.substr(slash + 1), ".o"));
}

std::string DependencyRule(const std::vector<std::string> &targets, const std::vector<std::string> &files)
{
    std::string rule;
    for (const std::string &target : targets)
        rule += (rule.empty() ? "" : " ") + target;
    rule += ':';
    size_t lineStart = 0;
    bool named = false;  // a name follows the targets
    std::set<std::string> listed;
    for (const std::string &file : files) {
        if (file == kStandardInputName || !listed.insert(file).second)
            continue;
        const std::string name = MakeEscaped(file);
        // A name goes on the line unless it would make it too long with
        // the " \\" that would end it; the first of a line always does.
        if (named && rule.size() - lineStart + 1 + name.size() + 2 > kRuleWidth) {
            rule += " \\\n";
            lineStart = rule.size();
        }
        rule += ' ' + name;
        named = true;
    }
    return rule + '\n';
}

std::string DependencyFileFor(const std::string &path) { return WithExtension(path, ".d"); }

std::string DependencyDestination(const Command &cmd, const std::string &source)
{
    if (!cmd.dependencies.file.empty())
        return cmd.dependencies.file;
    if (cmd.runOutput == RunOutput::Dependencies)
        return "";
    return DependencyFileFor(cmd.output.empty() ? source : cmd.output);
}

void DependencyFiles::Add(const std::string &destination, const std::string &rule)
{
    for (auto &[file, rules] : files_)
        if (file == destination) {
            // Several sources can share a destination, as with -MF, so later rules are appended.
            rules += rule;
            return;
        }
    files_.emplace_back(destination, rule);
}

std::vector<std::pair<std::string, std::string>> DependencyFiles::Write() const
{
    std::vector<std::pair<std::string, std::string>> failures;
    for (const auto &[file, rules] : files_) {
        FILE *f = std::fopen(file.c_str(), "w");
        bool written = f && std::fwrite(rules.data(), 1, rules.size(), f) == rules.size();
        // Buffered text may reach the disk only in fclose, so its failure counts too.
        if (f && std::fclose(f) != 0)
            written = false;
        if (!written)
            failures.emplace_back(file, "cannot write the dependency file '" + file + "': " + std::strerror(errno));
    }
    return failures;
}

}  // namespace cli
