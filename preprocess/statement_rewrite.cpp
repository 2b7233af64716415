// The rewriting loop. The tokens still to read lie on a stack, the next
// one last, so that a rule's result takes the place of what it matched
// and is read again, at a cost of the two only. Each statement: passes of
// the translations (left to right, each result read again where it
// stands) until a pass changes nothing, then the commands; a command's
// result goes back on the stack, its statements read like any other.
#include "statement_rewrite.h"

#include <algorithm>
#include <string>

#include "pp_codes.h"

namespace pp {
namespace {

constexpr uint16_t kMostRewrites = 256;
// A line may grow to 1 MiB and four times its size; matching may look at
// 1 Mi tokens, and 256 more for every token read or made and 16 for
// every rule tried.
constexpr uint64_t kOutputBase = uint64_t{1} << 20;
constexpr uint64_t kOutputGrowth = 4;
constexpr uint64_t kStepsBase = uint64_t{1} << 20;
constexpr uint64_t kStepsPerToken = 256;
constexpr uint64_t kStepsPerAttempt = 16;
// Buffers larger than this are given back after a line.
constexpr size_t kKeptTokens = size_t{1} << 16;

// Whether a rule may begin somewhere in the line: a command's first word
// at a statement's start, a translation's first token anywhere. Reads the
// line without keeping anything.
bool MayApply(const RuleSet &rules, const LineText &line)
{
    // Without translations only the statements' first tokens count: the
    // line's first, and those after a ";" (when it holds one).
    const bool translations = rules.HasTranslations();
    const bool severalStatements = line.text.find(';') != std::string::npos;
    TokenReader reader(line.text, 1);
    bool start = true;
    for (Token t = reader.Next(); t.kind != TokenKind::End; t = reader.Next()) {
        if ((translations && rules.TranslationsFor(t.kind, t.text)) || (start && rules.CommandsFor(t.kind, t.text)))
            return true;
        if (!translations && !severalStatements)
            return false;
        start = t.kind == TokenKind::Punctuation && t.text[0] == ';';
    }
    return false;
}

std::string Where(const Rule *rule) { return rule ? rule->file + ":" + std::to_string(rule->line) : "?"; }

// Whether n origins are consecutive columns of one line (a token as it
// was written).
bool IsRun(const Origin *o, size_t n)
{
    const Origin first = o[0];
    if (first.fixed)
        return false;
    for (size_t i = 1; i < n; ++i)
        if (o[i].line != first.line || o[i].column != first.column + static_cast<int>(i) || o[i].fixed)
            return false;
    return true;
}

void GiveBackLarge(std::vector<StatementToken> &v)
{
    if (v.capacity() > kKeptTokens)
        std::vector<StatementToken>().swap(v);
    else
        v.clear();
}

}  // namespace

RewriteOutcome StatementRewriter::Rewrite(const RuleSet &rules, const DefineTable &defines, LineText &line,
                                          const RuleAppliedAt &applied, const UnmatchedAt &unmatched)
{
    if (rules.Empty() || !MayApply(rules, line))
        return {};
    rules_ = &rules;
    defines_ = &defines;
    applied_ = &applied;
    unmatched_ = &unmatched;
    outcome_ = {};
    last_ = nullptr;
    Tokenize(line);
    steps_ = 0;
    budget_ = kStepsBase + kStepsPerToken * stack_.size();
    produced_ = 0;
    mostProduced_ = kOutputBase + kOutputGrowth * line.text.size();
    bool ok = true;
    while (ok && !stack_.empty()) {
        if (stack_.back().Ends()) {
            out_.push_back(stack_.back());
            stack_.pop_back();
        } else {
            ok = Statement();
        }
    }
    if (ok && last_) {
        Build(line);
        outcome_.rewritten = true;
    }
    for (std::vector<StatementToken> *v : {&stack_, &out_, &statement_, &result_})
        GiveBackLarge(*v);
    made_.Clear();
    return outcome_;
}

void StatementRewriter::Tokenize(const LineText &line)
{
    statement_.clear();
    TokenReader reader(line);
    size_t end = 0;
    for (Token t = reader.Next(); t.kind != TokenKind::End; t = reader.Next()) {
        const size_t at = reader.OffsetOf(t);
        statement_.push_back({t.text.data(), &line.origin[at], static_cast<uint32_t>(t.text.size()),
                              static_cast<uint32_t>(at - end), 0,
                              t.kind == TokenKind::Directive ? TokenKind::Punctuation : t.kind, false});
        end = at + t.text.size();
    }
    stack_.assign(statement_.rbegin(), statement_.rend());
    statement_.clear();
}

bool StatementRewriter::Fail(uint32_t code, const Origin &at, std::string insert)
{
    outcome_.failed = true;
    outcome_.problem = {code, at.line, at.column, std::move(insert)};
    return false;
}

// One statement from the top of the stack: its translations, then its
// command; what no rule changes goes out.
bool StatementRewriter::Statement()
{
    for (uint16_t pass = 0; rules_->HasTranslations(); ++pass) {
        bool changed = false;
        statement_.clear();
        while (!stack_.empty() && !stack_.back().Ends()) {
            const Rule *rule = nullptr;
            size_t end = 0;
            if (TryRules(RuleKind::Translation, rule, end)) {
                if (!Apply(*rule, end))
                    return false;
                changed = true;
                continue;
            }
            if (outcome_.failed)
                return false;
            statement_.push_back(stack_.back());
            stack_.pop_back();
        }
        stack_.insert(stack_.end(), statement_.rbegin(), statement_.rend());
        if (!changed || stack_.empty() || stack_.back().Ends())
            break;
        if (pass + 1 >= kMostRewrites)
            return Fail(PP_RULE_REWRITE_LIMIT, stack_.back().First(), Where(last_));
    }
    if (stack_.empty() || stack_.back().Ends())
        return true;  // the translations left nothing of it
    const Rule *rule = nullptr;
    size_t end = 0;
    if (TryRules(RuleKind::Command, rule, end))
        return Apply(*rule, end);
    if (outcome_.failed)
        return false;
    const size_t first = out_.size();
    while (!stack_.empty() && !stack_.back().Ends()) {
        out_.push_back(stack_.back());
        stack_.pop_back();
    }
    if (*unmatched_)
        (*unmatched_)(out_[first], out_.back(), stack_.empty());
    return true;
}

// The latest rule of the kind that matches at the top of the stack.
bool StatementRewriter::TryRules(RuleKind kind, const Rule *&rule, size_t &end)
{
    const StatementToken &first = stack_.back();
    const std::vector<const Rule *> *candidates = kind == RuleKind::Command
                                                      ? rules_->CommandsFor(first.kind, first.Text())
                                                      : rules_->TranslationsFor(first.kind, first.Text());
    if (!candidates)
        return false;
    const TokenView view = Top();
    // A command needs its words in the statement: the words there, once.
    uint64_t words = 0;
    bool wordsKnown = kind != RuleKind::Command;
    for (size_t i = candidates->size(); i-- > 0;) {
        const Rule &candidate = *(*candidates)[i];
        if (candidate.neededWords && !wordsKnown) {
            words = StatementWords();
            wordsKnown = true;
        }
        if (kind == RuleKind::Command && (candidate.neededWords & ~words))
            continue;
        if (!LiteralMatches(candidate.pattern.front().literal, first.kind, first.Text(), candidate.wholeWords))
            continue;  // another word of the same key
        budget_ += kStepsPerAttempt;
        if (MatchRule(candidate, view, bindings_, end)) {
            rule = (*candidates)[i];
            return true;
        }
        if (view.Spent())
            return Fail(PP_RULE_WORK_LIMIT, first.First(),
                        "more than " + std::to_string(budget_) + " steps, trying the rule at " +
                            Where((*candidates)[i]));
    }
    return false;
}

// The WordBits of the names of the statement at the top of the stack.
uint64_t StatementRewriter::StatementWords() const
{
    uint64_t words = 0;
    for (size_t k = stack_.size(); k-- > 0 && !stack_[k].Ends();)
        if (stack_[k].kind == TokenKind::Name)
            words |= WordBit(stack_[k].Text());
    return words;
}

// The rule's result in place of the `end` tokens it matched.
bool StatementRewriter::Apply(const Rule &rule, size_t end)
{
    const TokenView view = Top();
    uint16_t depth = 0;
    for (size_t k = 0; k < end; ++k)
        depth = std::max(depth, view[k].depth);
    const Origin start = view[0].First();
    last_ = &rule;
    if (depth >= kMostRewrites)
        return Fail(PP_RULE_REWRITE_LIMIT, start, Where(&rule));
    result_.clear();
    const uint64_t room = mostProduced_ - produced_;
    const bool fits = MakeResult(
        {rule, bindings_, view, made_.Fixed(start), static_cast<uint16_t>(depth + 1), *defines_, made_, room},
        result_);
    if (!result_.empty())
        result_[0].lead = view[0].lead;
    for (const StatementToken &t : result_)
        produced_ += t.size + t.lead;
    if (!fits || produced_ > mostProduced_)
        return Fail(PP_RULE_OUTPUT_LIMIT, start,
                    "more than " + std::to_string(mostProduced_) + " bytes, last by the rule at " + Where(&rule));
    if (*applied_)
        (*applied_)(rule, start);
    stack_.erase(stack_.end() - static_cast<ptrdiff_t>(end), stack_.end());
    stack_.insert(stack_.end(), result_.rbegin(), result_.rend());
    budget_ += kStepsPerToken * result_.size();
    return true;
}

// A token with lead blanks before it, as AppendToken appends it, into the
// text and the pieces of its origins: the blanks take the columns before
// the token (fixed at it where there are none, or for a fixed token).
void StatementRewriter::AddToken(std::string &text, PieceMaker &pieces, const StatementToken &t, uint32_t lead)
{
    const Origin first = t.First();
    text.append(lead, ' ');
    if (t.fixed) {
        pieces.AddFixed(first.line, first.column, lead);
    } else {
        const uint32_t before = first.column > 1 ? static_cast<uint32_t>(first.column - 1) : 0;
        const uint32_t fixedBlanks = lead > before ? lead - before : 0;
        pieces.AddFixed(first.line, first.column, fixedBlanks);
        pieces.AddRun(first.line, first.column - static_cast<int>(lead - fixedBlanks), lead - fixedBlanks);
    }
    text.append(t.text, t.size);
    if (t.fixed && first.fixed) {
        pieces.AddFixed(first.line, first.column, t.size);
        return;
    }
    if (!t.fixed && IsRun(t.origin, t.size)) {
        pieces.AddRun(first.line, first.column, t.size);
        return;
    }
    for (uint32_t i = 0; i < t.size; ++i) {
        const Origin &o = t.fixed ? first : t.origin[i];
        pieces.Add(o.line, o.column, o.fixed);
    }
}

// The line from the tokens read: a ";" only between statements that
// have tokens. It comes with its pieces, to be put out.
void StatementRewriter::Build(LineText &line)
{
    built_.clear();
    built_.reserve(line.text.size());
    line.pieces.clear();
    PieceMaker pieces(line.pieces);
    const StatementToken *separator = nullptr;
    for (const StatementToken &t : out_) {
        if (t.Ends()) {
            if (!built_.empty() && !separator)
                separator = &t;
            continue;
        }
        if (separator) {
            AddToken(built_, pieces, *separator, separator->lead);
            separator = nullptr;
        }
        AddToken(built_, pieces, t, t.lead);
    }
    line.text.swap(built_);
    line.origin.clear();
    line.hasPieces = true;
}

}  // namespace pp
