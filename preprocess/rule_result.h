// A rule's result made from what its pattern matched: the text it writes
// (defines replaced in it), the six result markers, and optional result
// clauses, once for each match of the markers they name.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "line_text.h"
#include "rewrite.h"
#include "rule_match.h"
#include "rule_syntax.h"

namespace pp {

// Text and origins made while a line is rewritten, kept in place until the
// line is done (tokens point into it).
class MadeText {
public:
    // An origin standing for every character of a text (fixed).
    const Origin *Fixed(Origin at);
    LineText &New();
    void Clear();

private:
    std::deque<Origin> fixed_;
    // Used: the first used_; the others are kept for the next lines.
    std::vector<std::unique_ptr<LineText>> texts_;
    size_t used_ = 0;
};

struct ResultContext {
    const Rule &rule;
    const Bindings &bindings;
    const TokenView &view;  // what the bindings index
    const Origin *at;       // fixed, for the text the rule writes: where the match began
    uint16_t depth;         // of the tokens the rule writes
    const DefineTable &defines;
    MadeText &made;
    uint64_t room;  // the bytes the result may have
};

// Appends the result's tokens to out; false when it would have more bytes
// than there is room for (it is then cut short).
bool MakeResult(const ResultContext &context, std::vector<StatementToken> &out);

// Appends a token, with lead blanks before it, to a line: the token's own
// characters keep their origins, the blanks take those before it.
void AppendToken(LineText &line, const StatementToken &t, uint32_t lead);

}  // namespace pp
