// The full preprocessor's user commands and translations: the directives
// that define and remove them, and their use on the logical lines.
#include <algorithm>
#include <climits>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "preprocessor.h"
#include "text_block.h"
#include "pp_codes.h"

namespace pp {
namespace {

// What each directive's name says: the kind of rule, whether words match
// only in full (the x forms), and whether it removes the rule.
struct RuleForm {
    std::string_view name;
    RuleKind kind;
    bool wholeWords;
    bool removes;
};
constexpr RuleForm kRuleForms[] = {
    {"command", RuleKind::Command, false, false},         {"xcommand", RuleKind::Command, true, false},
    {"translate", RuleKind::Translation, false, false},   {"xtranslate", RuleKind::Translation, true, false},
    {"uncommand", RuleKind::Command, false, true},        {"xuncommand", RuleKind::Command, true, true},
    {"untranslate", RuleKind::Translation, false, true},  {"xuntranslate", RuleKind::Translation, true, true},
};

const RuleForm &FormOf(const DirectiveLine &d)
{
    for (const RuleForm &f : kRuleForms)
        if (f.name == d.lower)
            return f;
    return kRuleForms[0];
}

std::string Trimmed(std::string_view s)
{
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return std::string(s.substr(first, s.find_last_not_of(" \t") - first + 1));
}

// A command's pattern as a note shows it: the directive's first line
// without its name, up to "=>"; "..." for the lines a ";" joins to it.
std::string CommandPattern(std::string_view written)
{
    written.remove_prefix(std::min(written.size(), written.find_first_of(" \t")));
    std::string text = Trimmed(written.substr(0, written.find("=>")));
    if (!text.empty() && text.back() == ';')
        text = Trimmed(text.substr(0, text.size() - 1)) + " ...";
    return text;
}

// Where a line the rules made would be read otherwise when the text is
// read again (and by the front end, which takes #line and #pragma): a "#"
// that begins it (a directive), the comment it begins or holds ("*" or
// NOTE first, "//", "/*", "&&"), a ";" that ends it (joining the next
// line); npos when it would be read as it is.
size_t WhereReadOtherwise(std::string_view text)
{
    if (IsPlainLine(text))
        return std::string_view::npos;  // read as it is, whatever it begins with
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::string_view::npos;
    if (text[first] == '#')
        return first;
    LexState state;
    const CleanLine clean = CleanPhysicalLine(text, 1, true, state);
    if (!clean.continues && clean.text == text)
        return std::string_view::npos;
    const size_t same = static_cast<size_t>(
        std::mismatch(clean.text.begin(), clean.text.end(), text.begin(), text.end()).second - text.begin());
    return same < text.size() ? std::max(same, first) : text.find_last_not_of(" \t");
}

// The start of a line for a message.
std::string Excerpt(std::string_view text)
{
    constexpr size_t kLongest = 40;
    return text.size() > kLongest ? std::string(text.substr(0, kLongest)) + "..." : std::string(text);
}

}  // namespace

// A statement, from the word at `at` to `end` (the column after its last
// token; INT_MAX: the end of that line, when no statement follows), that
// no command matched,
// for the note on a syntax error there when the word begins a command: the
// command's form with the longest pattern (the first defined of those as
// long) says most of what the statement could have been.
void Preprocessor::RecordUnmatchedCommand(uint32_t file, TokenKind kind, std::string_view word, Origin at,
                                          Origin end)
{
    if (result_.unmatchedCommands.size() >= Result::kUnmatchedCommandsKept)
        return;
    const std::vector<const Rule *> *rules = rules_.CommandsFor(kind, word);
    if (!rules)
        return;
    const Rule *longest = nullptr;
    for (const Rule *rule : *rules) {
        if (longest && rule->form.size() <= longest->form.size())
            continue;
        if (LiteralMatches(rule->pattern.front().literal, kind, word, rule->wholeWords))
            longest = rule;  // else another word of the same key
    }
    if (!longest)
        return;
    std::shared_ptr<const CommandForm> &form = commandForms_[longest];
    if (!form)
        form = std::make_shared<const CommandForm>(CommandForm{longest->file, longest->line, longest->form});
    result_.unmatchedCommands.emplace(std::make_tuple(file, at.line, at.column),
                                      UnmatchedCommand{at.line, at.column, end.line, end.column, form});
}

const UnmatchedCommand *Result::UnmatchedCommandAt(const std::string &file, int line, int column) const
{
    uint32_t number = 0;
    if (!columns.NumberOf(file, number))
        return nullptr;
    auto after = unmatchedCommands.upper_bound(std::make_tuple(number, line, column > 0 ? column : INT_MAX));
    if (after == unmatchedCommands.begin())
        return nullptr;
    const auto &[at, statement] = *std::prev(after);
    if (std::get<0>(at) != number)
        return nullptr;
    // A position without a column is at the end of its line.
    const int atColumn = column > 0 ? column : INT_MAX;
    const bool inside = line < statement.lastLine || (line == statement.lastLine && atColumn <= statement.endColumn);
    return inside ? &statement : nullptr;
}

const UnmatchedCommand *Result::UnmatchedCommandWordAt(const std::string &file, int line, int column) const
{
    uint32_t number = 0;
    if (!columns.NumberOf(file, number))
        return nullptr;
    auto it = unmatchedCommands.find(std::make_tuple(number, line, column));
    return it == unmatchedCommands.end() ? nullptr : &it->second;
}

// #command PATTERN => RESULT and its kin: the rule holds from here on.
void Preprocessor::DefineRule(Source &src, const DirectiveLine &d, TokenReader &args)
{
    const RuleForm &form = FormOf(d);
    RuleProblem problem{};
    std::unique_ptr<Rule> rule = ReadRule(*d.logical, args.SkipBlanks(), "#" + std::string(d.name), form.kind,
                                          form.wholeWords, true, problem);
    if (!rule) {
        Report(problem.code, src.name, problem.line, problem.column, problem.insert);
        return;
    }
    rule->file = src.name;
    rule->line = d.line;
    rule->written = Trimmed(d.raw);
    rule->form = CommandPattern(rule->written);
    rules_.Add(std::move(rule));
}

// #uncommand PATTERN and its kin: the latest rule of that pattern goes (a
// pattern no rule has removes nothing, as #undef of a name not defined).
void Preprocessor::RemoveRule(Source &src, const DirectiveLine &d, TokenReader &args)
{
    const RuleForm &form = FormOf(d);
    RuleProblem problem{};
    std::unique_ptr<Rule> pattern = ReadRule(*d.logical, args.SkipBlanks(), "#" + std::string(d.name), form.kind,
                                             form.wholeWords, false, problem);
    if (!pattern) {
        Report(problem.code, src.name, problem.line, problem.column, problem.insert);
        return;
    }
    rules_.Remove(form.kind, form.wholeWords, pattern->pattern);
}

// A line that is a command's word alone, as RecordUnmatchedCommand wants it.
void Preprocessor::RecordWordAlone(const Source &src, size_t index)
{
    const std::string_view line = src.lines[index];
    const size_t start = line.find_first_not_of(" \t");
    size_t end = start;
    while (end < line.size() && lyntext::IsNameChar(line[end]))
        ++end;
    const int number = static_cast<int>(index) + 1;
    RecordUnmatchedCommand(src.columnFile, TokenKind::Name, line.substr(start, end - start),
                           {number, static_cast<int>(start) + 1, false}, {number, INT_MAX, false});
}

// The rules applied to a logical line; when rewriting cannot end, or it
// makes text that would not be read the same again, the problem is
// reported and the line goes out empty.
void Preprocessor::ApplyRules(const Source &src, LineText &line)
{
    if (rules_.Empty())
        return;
    const RuleAppliedAt applied = [&](const Rule &rule, const Origin &at) {
        if (options_.trace)
            options_.trace({src.name, at.line, at.column, rule.file, rule.line, rule.written});
    };
    const UnmatchedAt unmatched = [&](const StatementToken &first, const StatementToken &last, bool endsLine) {
        const Origin end = last.First();
        RecordUnmatchedCommand(src.columnFile, first.kind, first.Text(), first.First(),
                               {end.line, endsLine ? INT_MAX : end.column + static_cast<int>(last.size), false});
    };
    RewriteOutcome outcome = rewriter_.Rewrite(rules_, defines_, line, applied, unmatched);
    if (outcome.rewritten) {
        const size_t at = WhereReadOtherwise(line.text);
        if (at != std::string::npos) {
            const Origin from = line.OriginAt(at);
            outcome = {true, false,
                       {PP_RULE_UNSTABLE_LINE, from.line, from.column,
                        "'" + Excerpt(std::string_view(line.text).substr(at)) + "'"}};
        }
    }
    if (!outcome.failed)
        return;
    const RuleProblem &p = outcome.problem;
    Report(p.code, src.name, p.line, p.column, p.insert);
    line.text.clear();
    line.origin.clear();
    line.pieces.clear();
}

// A line of src that nothing would change: plain (IsPlainLine), and where
// rules or defines are, with no word that begins a rule or names a define.
// A command's word alone that none of its rules can match alone (INDEX) is
// such a line, and a statement left unmatched.
bool Preprocessor::StaysAsItIs(const Source &src, size_t index)
{
    const std::string_view line = src.lines[index];
    if (!options_.full)
        return defines_.empty() && IsPlainLine(line) && (textBlocks_.empty() || !TextBlockStartedBy(line));
    const LineFacts facts = ExamineLine<true>(line);
    if (!facts.plain)
        return false;
    // A text block starts at a line of its word alone (and maybe a "\r").
    if (facts.trimmed.size() <= longestTextBlockStart_ + 1 && !textBlocks_.empty() &&
        TextBlockStartedBy(facts.trimmed))
        return false;
    if (rules_.Empty() && defines_.empty())
        return true;
    bool wordAlone = false;
    if (rules_.MayApplyTo(line, facts, &wordAlone))
        return false;
    if (wordAlone && src.Active())
        RecordWordAlone(src, index);
    if (defines_.empty())
        return true;
    for (size_t i = 0; i < line.size();) {
        if (!lyntext::IsNameStart(line[i])) {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < line.size() && lyntext::IsNameChar(line[i]))
            ++i;
        if (defines_.find(line.substr(start, i - start)) != defines_.end())
            return false;
    }
    return true;
}

}  // namespace pp
