// Rewriting the statements of a logical line by the user commands and
// translations: in each statement the translations anywhere, then a
// command for the whole statement, the latest rule first, what a rule made
// read again until no rule applies. A ";" a result writes ends a statement.
//
// A statement rewritten more than 256 times over (a rule that matches what
// it makes), one that grows past a bound, or matching that would take more
// than a bound of steps, is a problem: the line is given up.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "line_text.h"
#include "rewrite.h"
#include "rule_match.h"
#include "rule_result.h"
#include "rule_set.h"

namespace pp {

struct RewriteOutcome {
    bool failed = false;
    bool rewritten = false;  // some rule applied, and the line is what they made
    RuleProblem problem;  // when failed: at the statement, naming the rule
};

// Called for every rule applied, with the place where its match began.
using RuleAppliedAt = std::function<void(const Rule &, const Origin &)>;
// Called for every statement that no command matched, with its first and
// last tokens, and whether it ends the line.
using UnmatchedAt = std::function<void(const StatementToken &first, const StatementToken &last, bool endsLine)>;

class StatementRewriter {
public:
    // Rewrites line in place (left as it is when no rule applies); a line
    // rewritten comes with its pieces instead of its origins.
    RewriteOutcome Rewrite(const RuleSet &rules, const DefineTable &defines, LineText &line,
                           const RuleAppliedAt &applied, const UnmatchedAt &unmatched);

private:
    bool Statement();
    bool TryRules(RuleKind kind, const Rule *&rule, size_t &end);
    bool Apply(const Rule &rule, size_t end);
    uint64_t StatementWords() const;
    bool Fail(uint32_t code, const Origin &at, std::string insert);
    TokenView Top() { return TokenView(&stack_.back(), stack_.size(), steps_, budget_); }
    void Tokenize(const LineText &line);
    void Build(LineText &line);
    static void AddToken(std::string &text, PieceMaker &pieces, const StatementToken &t, uint32_t lead);

    const RuleSet *rules_ = nullptr;
    const DefineTable *defines_ = nullptr;
    const RuleAppliedAt *applied_ = nullptr;
    const UnmatchedAt *unmatched_ = nullptr;
    // The tokens still to read, the next last; those read; the statement
    // being translated; a result being made.
    std::vector<StatementToken> stack_;
    std::vector<StatementToken> out_;
    std::vector<StatementToken> statement_;
    std::vector<StatementToken> result_;
    Bindings bindings_;
    MadeText made_;
    std::string built_;
    uint64_t steps_ = 0;
    uint64_t budget_ = 0;
    uint64_t produced_ = 0;
    uint64_t mostProduced_ = 0;
    const Rule *last_ = nullptr;  // the rule applied last
    RewriteOutcome outcome_;
};

}  // namespace pp
