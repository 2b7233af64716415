// The light preprocessor's directives: a table from name to handler, and
// the handlers (conditionals, defines, includes with their #line frames).
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "char_class.h"
#include "preprocessor.h"
#include "pp_codes.h"

namespace pp {
namespace {

constexpr size_t kMostIncludeDepth = 64;

std::string Lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The name a conditional's messages give it: the name characters written
// first after the directive's name (a malformed "1A" as well), from its
// first token on; text is the directive line the token lies in.
std::string WrittenName(const Token &first, std::string_view text)
{
    if (first.kind == TokenKind::End || first.text.empty())
        return "";
    const char *p = first.text.data();
    const char *end = text.data() + text.size();
    const char *start = p;
    while (p < end && lyntext::IsNameChar(*p))
        ++p;
    return std::string(start, p);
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

bool IsPunctuation(const Token &t, char c) { return t.kind == TokenKind::Punctuation && t.text[0] == c; }

// A define's parameters after its "(": names between commas, each once,
// through the ")".
bool ReadParameters(TokenReader &args, std::vector<std::string> &params)
{
    Token t = args.Next();
    if (IsPunctuation(t, ')'))
        return true;
    for (;; t = args.Next()) {
        if (t.kind != TokenKind::Name || std::find(params.begin(), params.end(), t.text) != params.end())
            return false;
        params.emplace_back(t.text);
        t = args.Next();
        if (IsPunctuation(t, ')'))
            return true;
        if (!IsPunctuation(t, ','))
            return false;
    }
}

}  // namespace

// By name, in lower case: handler, in skipped parts, raw, writes its line.
const DirectiveRule Preprocessor::kDirectives[] = {
    // The front end reads these itself.
    {"pragma", &Preprocessor::PassOn, false, true, true},
    {"line", &Preprocessor::PassOn, false, true, true},
    {"ifdef", &Preprocessor::IfDefined, true, false, false},
    {"ifndef", &Preprocessor::IfNotDefined, true, false, false},
    {"else", &Preprocessor::Else, true, false, false},
    {"endif", &Preprocessor::EndIf, true, false, false},
    {"define", &Preprocessor::DefineName, false, false, false},
    {"undef", &Preprocessor::Undefine, false, false, false},
    // Its #line frames and the included text take the line's place.
    {"include", &Preprocessor::Include, false, false, true},
};
// The full preprocessor's own: conditions (full_directives.cpp), user
// commands and translations (rule_directives.cpp); the light one reports
// them as needing it.
const DirectiveRule Preprocessor::kFullDirectives[] = {
    {"if", &Preprocessor::If, true, false, false},
    {"elif", &Preprocessor::ElseIf, true, false, false},
    {"error", &Preprocessor::UserError, false, false, false},
    {"warning", &Preprocessor::UserWarning, false, false, false},
    {"stdout", &Preprocessor::UserNote, false, false, false},
    {"command", &Preprocessor::DefineRule, false, false, false},
    {"xcommand", &Preprocessor::DefineRule, false, false, false},
    {"translate", &Preprocessor::DefineRule, false, false, false},
    {"xtranslate", &Preprocessor::DefineRule, false, false, false},
    {"uncommand", &Preprocessor::RemoveRule, false, false, false},
    {"xuncommand", &Preprocessor::RemoveRule, false, false, false},
    {"untranslate", &Preprocessor::RemoveRule, false, false, false},
    {"xuntranslate", &Preprocessor::RemoveRule, false, false, false},
    {"textblock", &Preprocessor::DefineTextBlock, false, false, false},
};
// Any other name (in the light preprocessor #command, #translate, #if,
// ...), and no name at all.
const DirectiveRule Preprocessor::kUnknownDirective = {"", &Preprocessor::UnknownDirective, false, false, false};
const DirectiveRule Preprocessor::kNoDirectiveName = {"", &Preprocessor::Malformed, false, false, false};

const DirectiveRule &Preprocessor::RuleFor(const DirectiveLine &d) const
{
    if (d.name.empty())
        return kNoDirectiveName;
    for (const DirectiveRule &rule : kDirectives)
        if (rule.name == d.lower)
            return rule;
    if (options_.full)
        for (const DirectiveRule &rule : kFullDirectives)
            if (rule.name == d.lower)
                return rule;
    return kUnknownDirective;
}

// A line beginning with "#": the name after it chooses the rule, in any
// case; the handler reads what follows the name.
void Preprocessor::Directive(Source &src)
{
    DirectiveLine d{};
    d.raw = src.lines[src.next];
    d.line = src.LineNumber();
    ++src.next;
    TokenReader head(d.raw, d.line);
    const Token hash = head.Next();
    const Token word = head.Next();
    d.column = hash.column;
    if (word.kind == TokenKind::Name)
        d.name = word.text;
    d.lower = Lower(std::string(d.name));
    const DirectiveRule &rule = RuleFor(d);
    LineText clean;
    int joined = 0;
    if (!rule.raw) {
        // Read afresh (no statement, so a "*" is no comment line); a block
        // comment it opens goes on after it. The full preprocessor joins
        // the lines a ";" at the end continues it with.
        LexState lex;
        const CleanLine first = CleanPhysicalLine(d.raw, d.line, false, lex);
        clean.Append(first.text, d.line, 1);
        if (options_.full)
            joined = JoinDirectiveLines(src, first.continues, lex, clean);
        src.lex.inBlockComment = lex.inBlockComment;
        src.lex.commentLine = lex.commentLine;
        src.lex.commentColumn = lex.commentColumn;
        d.text = std::string_view(clean.text).substr(head.OffsetOf(hash));
        d.logical = &clean;
    }
    if (!src.Active() && !rule.inSkippedParts) {
        result_.text.append(static_cast<size_t>(joined) + 1, '\n');
        return;
    }
    if (!rule.writesItsLine)
        result_.text += '\n';
    TokenReader args = joined ? TokenReader(clean) : TokenReader(clean.text, d.line);
    args.Next();  // the "#"
    args.Next();  // the name
    (this->*rule.handle)(src, d, args);
    result_.text.append(static_cast<size_t>(joined), '\n');
}

// The lines after a directive that a ";" at the end of the one before
// joins to it (up to a directive line): how many.
int Preprocessor::JoinDirectiveLines(Source &src, bool continues, LexState &lex, LineText &text)
{
    int joined = 0;
    for (; continues && src.next < src.lines.size(); ++joined) {
        src.lex.inBlockComment = lex.inBlockComment;
        if (src.AtDirective())
            break;
        const int number = src.LineNumber();
        const CleanLine next = CleanPhysicalLine(src.lines[src.next], number, false, lex);
        text.Append(next.text, number, 1);
        ++src.next;
        continues = next.continues;
    }
    return joined;
}

void Preprocessor::PassOn(Source &, const DirectiveLine &d, TokenReader &)
{
    result_.text += d.raw;
    result_.text += '\n';
}

void Preprocessor::IfDefined(Source &src, const DirectiveLine &d, TokenReader &args)
{
    OpenConditional(src, d, args, true);
}

void Preprocessor::IfNotDefined(Source &src, const DirectiveLine &d, TokenReader &args)
{
    OpenConditional(src, d, args, false);
}

// #ifdef NAME, #ifndef NAME: a part that is taken when NAME is defined (or
// not), inside the part around it.
void Preprocessor::OpenConditional(Source &src, const DirectiveLine &d, TokenReader &args, bool whenDefined)
{
    const Token name = args.Next();
    const std::string macro = name.kind == TokenKind::Name ? std::string(name.text) : std::string();
    const bool ok = !macro.empty() && args.Next().kind == TokenKind::End;
    if (!ok)
        Report(PP_MALFORMED_DIRECTIVE, src.name, d.line, d.column, "#" + std::string(d.name) + " needs one name");
    const bool taken = ok && (defines_.count(macro) > 0) == whenDefined;
    const bool active = src.Active();
    src.conditionals.push_back(
        {active, taken, active && taken, false, d.line, d.column, "#" + d.lower + " " + WrittenName(name, d.text)});
}

// #else and #endif need the conditional they belong to.
bool Preprocessor::MatchingConditional(const Source &src, const DirectiveLine &d)
{
    if (!src.conditionals.empty())
        return true;
    Report(options_.full ? PP_CONDITIONAL_WITHOUT_IF : PP_UNMATCHED_CONDITIONAL, src.name, d.line, d.column,
           "#" + d.lower);
    return false;
}

void Preprocessor::Else(Source &src, const DirectiveLine &d, TokenReader &)
{
    if (!MatchingConditional(src, d))
        return;
    Conditional &c = src.conditionals.back();
    if (c.elseSeen) {
        Report(PP_MALFORMED_DIRECTIVE, src.name, d.line, d.column, "a second #else for " + c.directive);
        return;
    }
    c.elseSeen = true;
    c.active = c.parentActive && !c.taken;
}

void Preprocessor::EndIf(Source &src, const DirectiveLine &d, TokenReader &)
{
    if (MatchingConditional(src, d))
        src.conditionals.pop_back();
}

// #define NAME TEXT: TEXT runs to the line's end (its comments taken out).
// The full preprocessor takes #define NAME(a, b) TEXT too ("(" right after
// the name; after a blank it begins the text).
void Preprocessor::DefineName(Source &src, const DirectiveLine &d, TokenReader &args)
{
    const Token name = args.Next();
    if (name.kind != TokenKind::Name) {
        Report(PP_MALFORMED_DIRECTIVE, src.name, d.line, d.column, "#define needs a name");
        return;
    }
    const std::string macro(name.text);
    const Token next = args.Next();
    Macro value;
    size_t text = args.OffsetOf(next);
    if (IsPunctuation(next, '(') && !next.blanksBefore) {
        if (!options_.full) {
            Report(PP_NEEDS_FULL_PREPROCESSOR, src.name, d.line, d.column,
                   "#define " + macro + "(...) with parameters");
            return;
        }
        if (!ReadParameters(args, value.params)) {
            Report(PP_MALFORMED_DIRECTIVE, src.name, d.line, d.column,
                   "#define " + macro + "( needs names between commas and a ')'");
            return;
        }
        value.withParams = true;
        text = args.SkipBlanks();
    }
    value.text = Trim(std::string(args.Text().substr(text)));
    auto it = defines_.find(macro);
    if (it != defines_.end() && it->second != value)
        Report(PP_MACRO_REDEFINED, src.name, d.line, d.column, macro);
    defines_[macro] = std::move(value);
}

void Preprocessor::Undefine(Source &src, const DirectiveLine &d, TokenReader &args)
{
    const Token name = args.Next();
    if (name.kind != TokenKind::Name) {
        Report(PP_MALFORMED_DIRECTIVE, src.name, d.line, d.column, "#undef needs a name");
        return;
    }
    defines_.erase(std::string(name.text));
}

// The light preprocessor says of every name it does not know that it
// needs the full one, which knows them all.
void Preprocessor::UnknownDirective(Source &src, const DirectiveLine &d, TokenReader &)
{
    Report(options_.full ? PP_UNKNOWN_DIRECTIVE : PP_NEEDS_FULL_PREPROCESSOR, src.name, d.line, d.column,
           "#" + std::string(d.name));
}

void Preprocessor::Malformed(Source &src, const DirectiveLine &d, TokenReader &)
{
    Report(PP_MALFORMED_DIRECTIVE, src.name, d.line, d.column, Trim(std::string(d.text)));
}

// #include "FILE" (beside the including file, then in the -I directories)
// or #include <FILE> (in the -I directories).
void Preprocessor::Include(Source &src, const DirectiveLine &d, TokenReader &args)
{
    const Token file = args.NextHeaderName();
    const char open = file.kind == TokenKind::String ? file.text[0] : 0;
    if ((open != '"' && open != '<') || file.text.size() == 2 || args.Next().kind != TokenKind::End) {
        Report(PP_MALFORMED_DIRECTIVE, src.name, d.line, d.column, "#include needs \"FILE\" or <FILE>");
        result_.text += '\n';
        return;
    }
    IncludeFile(src, d, std::string(file.text.substr(1, file.text.size() - 2)), open == '"');
}

std::vector<std::string> Preprocessor::IncludeCandidates(const Source &src, const std::string &wanted,
                                                         bool quoted) const
{
    if (wanted[0] == '/')
        return {wanted};
    std::vector<std::string> candidates;
    if (quoted)
        candidates.push_back(DirectoryOf(src.path) + wanted);
    for (const std::string &dir : options_.includeDirs)
        candidates.push_back(dir.empty() || dir.back() == '/' ? dir + wanted : dir + "/" + wanted);
    return candidates;
}

// The first candidate that can be read, framed by #line directives: the
// included text's lines count from 1, and after it the including file's
// lines go on.
void Preprocessor::IncludeFile(const Source &src, const DirectiveLine &d, const std::string &wanted, bool quoted)
{
    std::string text, reason, found;
    for (const std::string &candidate : IncludeCandidates(src, wanted, quoted)) {
        reason.clear();
        if (Read(candidate, text, reason)) {
            found = candidate;
            break;
        }
        if (reason != std::strerror(ENOENT) && reason != std::strerror(ENOTDIR)) {
            Report(PP_INCLUDE_UNREADABLE, src.name, d.line, d.column, candidate + ": " + reason);
            result_.text += '\n';
            return;
        }
    }
    if (found.empty()) {
        std::string where = quoted ? "beside " + src.name : "";
        for (const std::string &dir : options_.includeDirs)
            where += (where.empty() ? "in " : ", in ") + dir;
        Report(PP_INCLUDE_NOT_FOUND, src.name, d.line, d.column,
               "'" + wanted + "'" + (where.empty() ? " (no -I directory given)" : " (looked " + where + ")"));
        result_.text += '\n';
        return;
    }
    if (IncludeCycle(src, d, found))
        return;
    if (names_.size() >= kMostIncludeDepth) {
        Report(PP_INCLUDE_TOO_DEEP, src.name, d.line, d.column, found);
        result_.text += '\n';
        return;
    }
    // Files that include others more than once would otherwise grow the
    // text without bound (each of 64 levels including the next twice).
    // One message says so; the includes after it are left out as well.
    if (includesStopped_ ||
        text.size() > options_.maxFileSize - std::min<uint64_t>(includedBytes_, options_.maxFileSize)) {
        if (!includesStopped_)
            Report(PP_INCLUDES_TOO_LARGE, src.name, d.line, d.column,
                   std::to_string(options_.maxFileSize) + " bytes (--max-file-size) with " + found);
        includesStopped_ = true;
        result_.text += '\n';
        return;
    }
    includedBytes_ += text.size();
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    result_.text += "#line 0 \"" + LineName(found) + "\"\n";
    File(found, found, text);
    result_.text += "#line " + std::to_string(d.line) + " \"" + LineName(src.name) + "\"\n";
}

// Whether found is a file being read already (reported, with the chain of
// includes that leads back to it).
bool Preprocessor::IncludeCycle(const Source &src, const DirectiveLine &d, const std::string &found)
{
    const std::string canonical = Canonical(found);
    for (size_t k = 0; k < canonical_.size(); ++k) {
        if (canonical_[k] != canonical)
            continue;
        std::string chain;
        for (size_t j = k; j < names_.size(); ++j)
            chain += names_[j] + " includes ";
        Report(PP_INCLUDE_CYCLE, src.name, d.line, d.column, chain + found);
        result_.text += '\n';
        return true;
    }
    return false;
}

}  // namespace pp
