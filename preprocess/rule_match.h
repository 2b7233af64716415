// Matching a rule's pattern against the tokens of a statement: literals,
// the five match markers, and optional clauses in any order, each as often
// as the input repeats it. Greedy and without going back: a marker takes
// what it can (an expression stops where it cannot go on, or at a literal
// of the pattern that may follow it), a clause that does not match leaves
// no trace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "line_text.h"
#include "rule_syntax.h"
#include "token_reader.h"

namespace pp {

// A token of a statement being rewritten. Its text lies in the logical
// line, in a rule's text, or in text a rule made; origin: one per
// character, or (fixed) one for all. lead: the blanks before it.
struct StatementToken {
    const char *text;
    const Origin *origin;
    uint32_t size;
    uint32_t lead;
    uint16_t depth;  // how many rewrites made it (0: from the input)
    TokenKind kind;
    bool fixed;

    std::string_view Text() const { return {text, size}; }
    Origin First() const { return origin[0]; }
    bool Is(char c) const { return size == 1 && text[0] == c && kind == TokenKind::Punctuation; }
    bool Ends() const { return Is(';'); }  // a statement
};

// The next tokens of a statement: token k is top[-k] (the tokens lie in
// reverse order, the next one last). It ends at a ";" or at bottom. Every
// look counts against a budget; once it is spent the statement ends
// there, so that no match goes on.
class TokenView {
public:
    TokenView(const StatementToken *top, size_t available, uint64_t &steps, const uint64_t &budget)
        : top_(top), available_(available), steps_(steps), budget_(budget)
    {
    }
    bool Has(size_t k) const
    {
        return ++steps_ <= budget_ && k < available_ && !top_[-static_cast<ptrdiff_t>(k)].Ends();
    }
    const StatementToken &operator[](size_t k) const { return top_[-static_cast<ptrdiff_t>(k)]; }
    bool Spent() const { return steps_ > budget_; }

private:
    const StatementToken *top_;
    size_t available_;
    uint64_t &steps_;
    const uint64_t &budget_;
};

// What a marker matched: tokens [from, to) of the view; a list marker's
// elements are elements_[firstElement, firstElement + elements).
struct Span {
    uint32_t from;
    uint32_t to;
    uint32_t firstElement;
    uint32_t elements;
    bool Empty() const { return from == to; }
};

struct Bindings {
    std::vector<std::vector<Span>> spans;  // by marker, one for each match
    std::vector<std::pair<uint32_t, uint32_t>> elements;
    std::vector<uint32_t> log;  // the markers in the order they matched (to undo)

    void Reset(size_t markers);
    // The span of marker m for the k-th repetition of a result clause
    // (a marker outside optional clauses has one, for every repetition);
    // null when none.
    const Span *At(const Rule &rule, int m, size_t k) const;
};

// Matches rule against the view from token 0 on: true with the bindings
// and the end (one past the last token taken). A command must take the
// whole statement.
bool MatchRule(const Rule &rule, const TokenView &view, Bindings &bindings, size_t &end);

}  // namespace pp
