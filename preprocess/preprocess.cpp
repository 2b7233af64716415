// The light preprocessor: files line by line, directives, includes with
// their #line frames, conditionals, and logical lines rewritten and put out
// at the lines they came from.
#include "preprocess.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "line_text.h"
#include "pp_codes.h"
#include "rewrite.h"

namespace pp {
namespace {

constexpr size_t kMostIncludeDepth = 64;

bool ReadFromDisk(const std::string &path, std::string &text, std::string &reason)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        reason = std::strerror(EISDIR);
        return false;
    }
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) {
        reason = std::strerror(errno);
        return false;
    }
    text.clear();
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        text.append(chunk, n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        reason = std::strerror(EIO);
        return false;
    }
    size_t out = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            text[out++] = text[i];
    text.resize(out);
    return true;
}

// The lines of text, without their line feeds (views into text).
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::string_view rest = text;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        if (end == std::string_view::npos)
            end = rest.size();
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return lines;
}

std::string Lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string &s)
{
    size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string DirectoryOf(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string Canonical(const std::string &path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The first non-blank character of a line is "#".
size_t DirectiveAt(std::string_view line)
{
    size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] == '#' ? first : std::string::npos;
}

struct Conditional {
    bool parentActive;
    bool taken;     // the condition held
    bool active;
    bool elseSeen;
    int line;
    int column;
    std::string directive;  // "#ifdef NAME", for the message when it is not closed
};

class Preprocessor {
public:
    Preprocessor(const Options &options, Result &result) : options_(options), result_(result)
    {
        for (const Define &d : options.defines)
            defines_[d.name] = d.text;
    }

    void File(const std::string &name, const std::string &path, std::string_view text);

private:
    void Report(uint32_t code, const std::string &file, int line, int column, const std::string &insert);
    void Emit(const std::string &file, int firstLine, const LineText &line, int joined);
    void Directive(const std::string &file, const std::string &path, int line, int column,
                   const std::string &text, std::vector<Conditional> &conditionals);
    void Include(const std::string &file, const std::string &path, int line, int column, const std::string &rest);
    bool Read(const std::string &path, std::string &text, std::string &reason) const
    {
        return options_.readFile ? options_.readFile(path, text, reason) : ReadFromDisk(path, text, reason);
    }

    const Options &options_;
    Result &result_;
    DefineTable defines_;
    std::vector<std::string> names_;      // the include stack, as messages name the files
    std::vector<std::string> canonical_;  // the same, as real paths (for cycles)
};

void Preprocessor::Report(uint32_t code, const std::string &file, int line, int column, const std::string &insert)
{
    for (const MessageInfo &m : MessageTable()) {
        if (m.code != code)
            continue;
        std::string text = m.text;
        size_t at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, insert);
        result_.diagnostics.Report({code, m.severity, file, line, column, text});
        return;
    }
}

void Preprocessor::Emit(const std::string &file, int firstLine, const LineText &line, int joined)
{
    result_.text += line.text;
    result_.text.append(static_cast<size_t>(joined) + 1, '\n');
    // The pieces of the line: a new one wherever the origin does not go on
    // from the character before.
    std::vector<Result::Piece> pieces;
    for (size_t i = 0; i < line.origin.size(); ++i) {
        const Origin &o = line.origin[i];
        if (!pieces.empty() && i > 0) {
            const Origin &before = line.origin[i - 1];
            bool goesOn = o.fixed ? (before.fixed && before.line == o.line && before.column == o.column)
                                  : (!before.fixed && before.line == o.line && before.column + 1 == o.column);
            if (goesOn)
                continue;
        }
        pieces.push_back({static_cast<int>(i) + 1, o.line, o.column, o.fixed});
    }
    bool same = pieces.empty() ||
                (pieces.size() == 1 && pieces[0].line == firstLine && pieces[0].column == 1 && !pieces[0].fixed);
    if (!same)
        result_.moved[{file, firstLine}] = std::move(pieces);
}

void Preprocessor::File(const std::string &name, const std::string &path, std::string_view text)
{
    names_.push_back(name);
    canonical_.push_back(Canonical(path));
    std::vector<std::string_view> lines = SplitLines(text);
    result_.text.reserve(result_.text.size() + text.size() + 1);
    std::vector<Conditional> conditionals;
    LexState lex;
    auto active = [&] { return conditionals.empty() || conditionals.back().active; };
    size_t i = 0;
    bool endedARun = false;  // lines[i] ended a run of plain lines: it is not one
    while (i < lines.size()) {
        const bool mayBePlain = !endedARun;
        endedARun = false;
        const int lineNumber = static_cast<int>(i) + 1;
        size_t hash = lex.inBlockComment ? std::string::npos : DirectiveAt(lines[i]);
        if (hash != std::string::npos) {
            size_t word = hash + 1;
            while (word < lines[i].size() && IsBlank(lines[i][word]))
                ++word;
            std::string directive;
            for (size_t k = word; k < lines[i].size() && std::isalpha(static_cast<unsigned char>(lines[i][k])); ++k)
                directive += lines[i][k];
            std::string lower = Lower(directive);
            if (lower == "pragma" || lower == "line") {
                // Byte for byte: the front end reads these itself.
                if (active())
                    result_.text += lines[i];
                result_.text += '\n';
            } else {
                LexState directiveLex;
                CleanLine clean = CleanPhysicalLine(lines[i], lineNumber, false, directiveLex);
                lex.inBlockComment = directiveLex.inBlockComment;
                lex.commentLine = directiveLex.commentLine;
                lex.commentColumn = directiveLex.commentColumn;
                Directive(directive, path, lineNumber, static_cast<int>(hash) + 1, clean.text.substr(hash), conditionals);
            }
            ++i;
            continue;
        }
        // Lines that nothing changes go out as they are, a run of them at
        // once (they lie in text one after the other, line feeds between).
        if (mayBePlain && !lex.inBlockComment && defines_.empty() && IsPlainLine(lines[i])) {
            size_t last = i;
            while (last + 1 < lines.size() && IsPlainLine(lines[last + 1]))
                ++last;
            if (active()) {
                const char *from = lines[i].data();
                result_.text.append(from, static_cast<size_t>(lines[last].data() + lines[last].size() - from));
                result_.text += '\n';
            } else {
                result_.text.append(last - i + 1, '\n');
            }
            i = last + 1;
            endedARun = true;
            continue;
        }
        // A logical line: this line and those a ";" at the end joins to it.
        LineText logical;
        int joined = 0;
        lex.operand = ReadState{};
        for (bool start = true;; start = false) {
            CleanLine clean = CleanPhysicalLine(lines[i], static_cast<int>(i) + 1, start, lex);
            logical.Append(clean.text, static_cast<int>(i) + 1, 1);
            ++i;
            if (!clean.continues || i >= lines.size() || (!lex.inBlockComment && DirectiveAt(lines[i]) != std::string::npos))
                break;
            ++joined;
        }
        if (active()) {
            ExpandDefines(logical, defines_);
            TranslateCommands(logical);
            Emit(name, lineNumber, logical, joined);
        } else {
            result_.text.append(static_cast<size_t>(joined) + 1, '\n');
        }
    }
    if (lex.inBlockComment)
        Report(PP_UNTERMINATED_COMMENT, name, lex.commentLine, lex.commentColumn, "");
    for (const Conditional &c : conditionals)
        Report(PP_UNTERMINATED_CONDITIONAL, name, c.line, c.column, c.directive);
    names_.pop_back();
    canonical_.pop_back();
}

void Preprocessor::Directive(const std::string &name, const std::string &path, int line, int column,
                             const std::string &text, std::vector<Conditional> &conditionals)
{
    const std::string file = names_.back();  // a copy: an include grows names_
    // text: "#", blanks, the name, the rest.
    size_t at = text.find_first_not_of(" \t", 1);
    std::string rest = at == std::string::npos ? "" : Trim(text.substr(at + name.size()));
    std::string lower = Lower(name);
    bool active = conditionals.empty() || conditionals.back().active;
    result_.text += '\n';  // every directive but #include leaves its line empty

    auto nameArgument = [&](std::string &out) {
        size_t n = 0;
        while (n < rest.size() && IsWordChar(rest[n]))
            ++n;
        out = rest.substr(0, n);
        return n > 0 && IsWordStart(rest[0]);
    };

    if (lower == "ifdef" || lower == "ifndef") {
        std::string macro;
        bool ok = nameArgument(macro) && Trim(rest.substr(macro.size())).empty();
        if (!ok)
            Report(PP_MALFORMED_DIRECTIVE, file, line, column, "#" + name + " needs one name");
        bool defined = defines_.count(macro) > 0;
        bool taken = ok && (lower == "ifdef" ? defined : !defined);
        conditionals.push_back({active, taken, active && taken, false, line, column, "#" + lower + " " + macro});
        return;
    }
    if (lower == "else" || lower == "endif") {
        if (conditionals.empty()) {
            Report(PP_UNMATCHED_CONDITIONAL, file, line, column, "#" + lower);
            return;
        }
        Conditional &c = conditionals.back();
        if (lower == "endif") {
            conditionals.pop_back();
        } else if (c.elseSeen) {
            Report(PP_MALFORMED_DIRECTIVE, file, line, column, "a second #else for " + c.directive);
        } else {
            c.elseSeen = true;
            c.active = c.parentActive && !c.taken;
        }
        return;
    }
    if (!active)
        return;
    if (lower == "include") {
        result_.text.pop_back();
        Include(file, path, line, column, rest);
        return;
    }
    if (lower == "define") {
        std::string macro;
        if (!nameArgument(macro)) {
            Report(PP_MALFORMED_DIRECTIVE, file, line, column, "#define needs a name");
            return;
        }
        if (macro.size() < rest.size() && rest[macro.size()] == '(') {
            Report(PP_NEEDS_FULL_PREPROCESSOR, file, line, column, "#define " + macro + "(...) with parameters");
            return;
        }
        std::string value = Trim(rest.substr(macro.size()));
        auto it = defines_.find(macro);
        if (it != defines_.end() && it->second != value)
            Report(PP_MACRO_REDEFINED, file, line, column, macro);
        defines_[macro] = value;
        return;
    }
    if (lower == "undef") {
        std::string macro;
        if (!nameArgument(macro)) {
            Report(PP_MALFORMED_DIRECTIVE, file, line, column, "#undef needs a name");
            return;
        }
        defines_.erase(macro);
        return;
    }
    if (name.empty()) {
        Report(PP_MALFORMED_DIRECTIVE, file, line, column, Trim(text));
        return;
    }
    Report(PP_NEEDS_FULL_PREPROCESSOR, file, line, column, "#" + name);
}

void Preprocessor::Include(const std::string &file, const std::string &path, int line, int column,
                           const std::string &rest)
{
    auto frame = [&](int number, const std::string &name) {
        result_.text += "#line " + std::to_string(number) + " \"" + name + "\"\n";
    };
    char close = rest.empty() ? 0 : (rest[0] == '"' ? '"' : (rest[0] == '<' ? '>' : 0));
    size_t end = close ? rest.find(close, 1) : std::string::npos;
    if (end == std::string::npos || end == 1 || !Trim(rest.substr(end + 1)).empty()) {
        Report(PP_MALFORMED_DIRECTIVE, file, line, column, "#include needs \"FILE\" or <FILE>");
        result_.text += '\n';
        return;
    }
    std::string wanted = rest.substr(1, end - 1);
    std::vector<std::string> candidates;
    if (wanted[0] == '/') {
        candidates.push_back(wanted);
    } else {
        if (close == '"')
            candidates.push_back(DirectoryOf(path) + wanted);
        for (const std::string &dir : options_.includeDirs)
            candidates.push_back(dir.empty() || dir.back() == '/' ? dir + wanted : dir + "/" + wanted);
    }
    std::string text, reason, found;
    for (const std::string &candidate : candidates) {
        reason.clear();
        if (Read(candidate, text, reason)) {
            found = candidate;
            break;
        }
        if (reason != std::strerror(ENOENT) && reason != std::strerror(ENOTDIR)) {
            Report(PP_INCLUDE_UNREADABLE, file, line, column, candidate + ": " + reason);
            result_.text += '\n';
            return;
        }
    }
    if (found.empty()) {
        std::string where = close == '"' ? "beside " + file : "";
        for (const std::string &dir : options_.includeDirs)
            where += (where.empty() ? "in " : ", in ") + dir;
        Report(PP_INCLUDE_NOT_FOUND, file, line, column,
               "'" + wanted + "'" + (where.empty() ? " (no -I directory given)" : " (looked " + where + ")"));
        result_.text += '\n';
        return;
    }
    std::string canonical = Canonical(found);
    for (size_t k = 0; k < canonical_.size(); ++k) {
        if (canonical_[k] != canonical)
            continue;
        std::string chain;
        for (size_t j = k; j < names_.size(); ++j)
            chain += names_[j] + " includes ";
        Report(PP_INCLUDE_CYCLE, file, line, column, chain + found);
        result_.text += '\n';
        return;
    }
    if (names_.size() >= kMostIncludeDepth) {
        Report(PP_INCLUDE_TOO_DEEP, file, line, column, found);
        result_.text += '\n';
        return;
    }
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    frame(0, found);
    File(found, found, text);
    frame(line, file);
}

}  // namespace

Position Result::Locate(const std::string &file, int line, int column) const
{
    auto it = moved.find({file, line});
    if (it == moved.end() || column <= 0)
        return {file, line, column};
    const Piece *at = &it->second.front();
    for (const Piece &p : it->second)
        if (p.outColumn <= column)
            at = &p;
    return {file, at->line, at->fixed ? at->column : at->column + (column - at->outColumn)};
}

Result Preprocess(const std::string &file, std::string_view text, const Options &options)
{
    Result result;
    result.text.reserve(text.size() + text.size() / 8);
    Preprocessor pre(options, result);
    pre.File(file, file == "<stdin>" ? std::string("./<stdin>") : file, text);
    return result;
}

}  // namespace pp
