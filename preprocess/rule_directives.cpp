// The full preprocessor's user commands and translations: the directives
// that define and remove them, and their use on the logical lines.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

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

}  // namespace

// A command of a prelude, for the notes on statements that begin with its
// word and match none of its forms: its longest pattern for each word.
void Preprocessor::RecordPreludeCommand(const Rule &rule)
{
    const Literal &first = rule.pattern.front().literal;
    if (!first.word)
        return;
    std::string word = first.text;
    for (char &c : word)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The pattern: the first line without the directive's name, up to "=>".
    std::string_view pattern = rule.written;
    pattern.remove_prefix(std::min(pattern.size(), pattern.find_first_of(" \t")));
    pattern = pattern.substr(0, pattern.find("=>"));
    std::string text = Trimmed(pattern);
    if (!text.empty() && text.back() == ';')
        text = Trimmed(text.substr(0, text.size() - 1)) + " ...";
    for (PreludeCommand &c : result_.preludeCommands)
        if (c.word == word) {
            if (text.size() > c.pattern.size())
                c = {word, rule.wholeWords, rule.file, rule.line, text};
            return;
        }
    result_.preludeCommands.push_back({word, rule.wholeWords, rule.file, rule.line, text});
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
    if (inPrelude_ && form.kind == RuleKind::Command)
        RecordPreludeCommand(*rule);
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

// The rules applied to a logical line; when rewriting cannot end, the
// problem is reported and the line goes out empty.
void Preprocessor::ApplyRules(const Source &src, LineText &line)
{
    if (rules_.Empty())
        return;
    const RuleAppliedAt applied = [&](const Rule &rule, const Origin &at) {
        if (options_.trace)
            options_.trace({src.name, at.line, at.column, rule.file, rule.line, rule.written});
    };
    const RewriteOutcome outcome = rewriter_.Rewrite(rules_, defines_, line, applied);
    if (!outcome.failed)
        return;
    const RuleProblem &p = outcome.problem;
    Report(p.code, src.name, p.line, p.column, p.insert);
    line.text.clear();
    line.origin.clear();
    line.pieces.clear();
}

// A line that nothing would change: plain (IsPlainLine), and where rules
// or defines are, with no word that begins a rule or names a define.
bool Preprocessor::StaysAsItIs(std::string_view line) const
{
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
    if (rules_.MayApplyTo(line, facts))
        return false;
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
