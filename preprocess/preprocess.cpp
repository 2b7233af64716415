// The light preprocessor: files line by line, runs of plain lines copied,
// logical lines rewritten and put out at the lines they came from.
#include "preprocess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "preprocessor.h"
#include "pp_codes.h"
#include "source_reading.h"
#include "split.h"

namespace pp {
namespace {

// An include file: at most limit bytes (a regular file over it is refused
// by its size, anything else once more has come), its byte-order mark
// dropped and its CRLF line ends made LF.
bool ReadFromDisk(const std::string &path, uint64_t limit, std::string &text, std::string &reason)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        reason = std::strerror(errno);
        if (fd >= 0)
            close(fd);
        return false;
    }
    const bool regular = S_ISREG(st.st_mode);
    bool tooLarge = regular && static_cast<uint64_t>(st.st_size) > limit;
    int error = S_ISDIR(st.st_mode) ? EISDIR : 0;
    text.clear();
    if (regular && !tooLarge && !error)
        text.reserve(static_cast<size_t>(st.st_size));
    char chunk[65536];
    while (!tooLarge && !error) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        if (n <= 0)
            break;
        tooLarge = text.size() + static_cast<size_t>(n) > limit;
        if (!tooLarge)
            text.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    if (tooLarge || error) {
        reason = tooLarge ? lyntext::FileTooLargeReason(limit) : std::strerror(error);
        text.clear();
        return false;
    }
    const size_t mark = lyntext::ByteOrderMarkLength(text);
    size_t out = 0;
    for (size_t i = mark; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            text[out++] = text[i];
    text.resize(out);
    return true;
}

// Whether the first non-blank character of a line is "#".
bool StartsWithHash(std::string_view line)
{
    size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] == '#';
}

}  // namespace

std::string Canonical(const std::string &path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

bool Source::AtDirective() const { return !lex.inBlockComment && StartsWithHash(lines[next]); }

Preprocessor::Preprocessor(const Options &options, Result &result) : options_(options), result_(result)
{
    for (const Define &d : options.defines)
        defines_[d.name] = Macro{d.text, {}, false};
}

bool Preprocessor::Read(const std::string &path, std::string &text, std::string &reason) const
{
    return options_.readFile ? options_.readFile(path, text, reason)
                             : ReadFromDisk(path, options_.maxFileSize, text, reason);
}

void Preprocessor::Report(uint32_t code, const std::string &file, int line, int column,
                               const std::string &insert)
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

void Preprocessor::Emit(const Source &src, int firstLine, const LineText &line, int joined)
{
    result_.text += line.text;
    result_.text.append(static_cast<size_t>(joined) + 1, '\n');
    if (!line.hasPieces) {
        PieceMaker maker(pieces_);
        for (const Origin &o : line.origin)
            maker.Add(o.line, o.column, o.fixed);
    }
    const std::vector<Piece> &pieces = line.hasPieces ? line.pieces : pieces_;
    bool same = pieces.empty() ||
                (pieces.size() == 1 && pieces[0].line == firstLine && pieces[0].column == 1 && !pieces[0].fixed);
    if (!same)
        result_.columns.Set(src.columnFile, firstLine, pieces);
}

void Preprocessor::File(const std::string &name, const std::string &path, std::string_view text)
{
    Source src;
    src.name = name;
    src.path = path;
    src.lines = lyntext::SplitLines(text);
    src.columnFile = result_.columns.FileNumber(name);
    Enter(src, text.size());
    if (names_.size() == 1 && options_.full) {
        if (options_.prepared)
            Take(*options_.prepared);
        else
            Preludes(src);
    }
    bool afterRun = false;  // the line ended a run of plain lines: it is none
    while (src.next < src.lines.size()) {
        const bool mayBePlain = !afterRun;
        afterRun = false;
        if (src.AtDirective())
            Directive(src);
        else if (TextBlock(src))
            continue;
        else if (mayBePlain && CopyPlainLines(src))
            afterRun = true;
        else
            LogicalLine(src);
    }
    Leave(src);
}

void Preprocessor::Enter(const Source &src, size_t textSize)
{
    if (!src.path.empty())  // a prelude given as text was read from no file
        result_.files.push_back(src.name);
    names_.push_back(src.name);
    canonical_.push_back(Canonical(src.path));
    result_.text.reserve(result_.text.size() + textSize + 1);
}

// What is still open at the file's end is reported there.
void Preprocessor::Leave(const Source &src)
{
    if (src.lex.inBlockComment)
        Report(PP_UNTERMINATED_COMMENT, src.name, src.lex.commentLine, src.lex.commentColumn, "");
    for (const Conditional &c : src.conditionals)
        Report(PP_UNTERMINATED_CONDITIONAL, src.name, c.line, c.column, c.directive);
    names_.pop_back();
    canonical_.pop_back();
}

// Lines that nothing changes go out as they are, a run of them at once
// (they lie in the text one after the other, line feeds between). False
// when the next line is no such line.
bool Preprocessor::CopyPlainLines(Source &src)
{
    const std::vector<std::string_view> &lines = src.lines;
    const size_t first = src.next;
    if (src.lex.inBlockComment || !StaysAsItIs(src, first))
        return false;
    size_t last = first;
    while (last + 1 < lines.size() && StaysAsItIs(src, last + 1))
        ++last;
    if (src.Active()) {
        const char *from = lines[first].data();
        result_.text.append(from, static_cast<size_t>(lines[last].data() + lines[last].size() - from));
        result_.text += '\n';
    } else {
        result_.text.append(last - first + 1, '\n');
    }
    src.next = last + 1;
    return true;
}

// A logical line: this line and those a ";" at the end joins to it,
// without their comments, rewritten and put out at the line it began.
void Preprocessor::LogicalLine(Source &src)
{
    const int firstLine = src.LineNumber();
    LineText logical;
    int joined = 0;
    src.lex.operand = ReadState{};
    for (bool start = true;; start = false) {
        const int number = src.LineNumber();
        CleanLine clean = CleanPhysicalLine(src.lines[src.next], number, start, src.lex);
        logical.Append(clean.text, number, 1);
        ++src.next;
        if (!clean.continues || src.next >= src.lines.size() || src.AtDirective())
            break;
        ++joined;
    }
    if (!src.Active()) {
        result_.text.append(static_cast<size_t>(joined) + 1, '\n');
        return;
    }
    for (const ExpansionError &e : ExpandDefines(logical, defines_))
        Report(e.code, src.name, e.at.line, e.at.column, e.insert);
    // The full preprocessor leaves these commands to the standard header's
    // rules (and with --no-std to none).
    if (options_.full)
        ApplyRules(src, logical);
    else
        TranslateCommands(logical);
    Emit(src, firstLine, logical, joined);
}

// The front end's file record keeps 255 characters of a name; the names
// given instead of longer ones are shorter still, so that none is the cut
// form of another.
constexpr size_t kFrontEndNameLength = 255;
constexpr size_t kShorterNameStart = 200;

std::string Preprocessor::LineName(const std::string &name)
{
    if (name.size() <= kFrontEndNameLength)
        return name;
    for (const auto &[shorter, full] : result_.longNames)
        if (full == name)
            return shorter;
    std::string shorter = name.substr(0, kShorterNameStart) + "..." + std::to_string(result_.longNames.size() + 1);
    result_.longNames.emplace(shorter, name);
    return shorter;
}

Position Result::Locate(const std::string &named, int line, int column) const
{
    auto full = longNames.find(named);
    const std::string &file = full == longNames.end() ? named : full->second;
    const std::span<const Piece> pieces = columns.Of(file, line);
    if (pieces.empty() || column <= 0)
        return {file, line, column};
    const Piece &at = *PieceAt(pieces, column);
    return {file, at.line, OriginalColumn(at, column)};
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
