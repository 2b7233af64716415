// Making a rule's result: literal runs (through the defines), copies of the
// matched tokens, and the tokens the stringify, blockify and logify
// markers make.
#include "rule_result.h"

#include <algorithm>

#include "token_reader.h"

namespace pp {

// Walks a rule's parsed result and appends the tokens it stands for to the caller's vector.
// MakeResult starts a ResultMaker, whose Items passes literal runs through the defines, markers to
// the form they ask for, and clauses back into Items for their repetitions. Tokens leave through
// Push, which adds the blanks held over from markers that made nothing and counts bytes against
// the room given. Tokens are views, so the texts and origins built here live in a MadeText, whose
// Clear must wait until those tokens are done with.
const Origin *MadeText::Fixed(Origin at)
{
    at.fixed = true;
    // A deque does not move its elements when it grows at the end, so pointers given out earlier
    // stay good until Clear.
    fixed_.push_back(at);
    return &fixed_.back();
}

// Texts kept for the next lines: this many at most, none larger than this.
constexpr size_t kKeptTexts = 4096;
constexpr size_t kKeptTextSize = size_t{1} << 16;

// Gives an empty text, reusing the memory of an earlier line's. The texts sit behind unique_ptr,
// so growth of the vector does not move a LineText that tokens point into.
LineText &MadeText::New()
{
    if (used_ == texts_.size())
        texts_.push_back(std::make_unique<LineText>());
    LineText &text = *texts_[used_++];
    text.text.clear();
    text.origin.clear();
    return text;
}

void MadeText::Clear()
{
    fixed_.clear();
    if (texts_.size() > kKeptTexts)
        texts_.resize(kKeptTexts);
    // Texts beyond used_ have not grown since the last call, so they need no look. The min is
    // there because the resize may have left fewer than used_.
    for (size_t i = 0; i < std::min(used_, texts_.size()); ++i)
        if (texts_[i]->text.capacity() > kKeptTextSize)
            texts_[i] = std::make_unique<LineText>();
    used_ = 0;
}

void AppendToken(LineText &line, const StatementToken &t, uint32_t lead)
{
    const Origin first = t.First();
    line.text.append(lead, ' ');
    for (uint32_t i = 0; i < lead; ++i) {
        // The blanks count up to the token's column: lead 2 before column 10 gives 8 and 9. Lead 3
        // before column 2 would give -1, 0 and 1, so the first two take the token's own place, as
        // fixed.
        const int column = first.column - static_cast<int>(lead - i);
        line.origin.push_back(t.fixed || column < 1 ? Origin{first.line, first.column, true}
                                                    : Origin{first.line, column, false});
    }
    line.text.append(t.text, t.size);
    // A fixed token has one origin for all its characters; reading t.size of them would run past
    // it.
    if (t.fixed)
        line.origin.insert(line.origin.end(), t.size, first);
    else
        line.origin.insert(line.origin.end(), t.origin, t.origin + t.size);
}

namespace {

// The quotes of a string.
struct Quotes {
    const char *open;
    const char *close;
};

class ResultMaker {
public:
    ResultMaker(const ResultContext &c, std::vector<StatementToken> &out) : c_(c), out_(out) {}

    // Once true it stays true, since made_ never goes down. A result of exactly room bytes is
    // still whole.
    bool Full() const { return made_ > c_.room; }

    // index is the repetition of the enclosing clause, or -1 outside clauses, where a marker takes
    // its first match.
    void Items(const std::vector<ResultItem> &items, long index)
    {
        for (size_t i = 0; i < items.size() && !Full();) {
            const ResultItem &item = items[i];
            if (item.kind == ResultKind::Literal) {
                size_t end = i;
                // Neighbouring literals go together, so that the defines see the run as one text.
                while (end < items.size() && items[end].kind == ResultKind::Literal)
                    ++end;
                Literals(items, i, end);
                i = end;
                continue;
            }
            if (item.kind == ResultKind::Clause)
                Clause(item, index);
            else
                Marker(item, index < 0 ? 0 : static_cast<size_t>(index));
            ++i;
        }
    }

private:
    void Push(StatementToken t)
    {
        t.lead += pendingLead_;
        pendingLead_ = 0;
        // Blanks count as well as text. The token that passes the limit is counted but not
        // appended.
        made_ += t.size + t.lead;
        if (!Full())
            out_.push_back(t);
    }

    // The text is not copied, so it must outlive the token: callers pass string constants or views
    // of the rule's text.
    StatementToken Written(std::string_view text, TokenKind kind, uint32_t lead) const
    {
        return {text.data(), c_.at, static_cast<uint32_t>(text.size()), lead, c_.depth, kind, true};
    }

    // A run of literals as the rule writes them, or, when a define names
    // one of their words, as the defines make them.
    void Literals(const std::vector<ResultItem> &items, size_t from, size_t to)
    {
        if (!c_.defines.empty()) {
            LineText written;
            for (size_t i = from; i < to; ++i) {
                written.AppendFixed(std::string(items[i].lead, ' '), *c_.at);
                written.AppendFixed(std::string(items[i].text), *c_.at);
            }
            // Tokens will point into the expanded text, so it comes from made; written serves the
            // comparison alone. Unchanged text falls through and keeps the token kinds found when
            // the rule was read.
            LineText &expanded = c_.made.New();
            expanded = written;
            ExpandDefines(expanded, c_.defines);
            if (expanded.text != written.text) {
                Tokens(expanded);
                return;
            }
        }
        for (size_t i = from; i < to; ++i)
            Push(Written(items[i].text, items[i].tokenKind, items[i].lead));
    }

    // The tokens of a text made here (each character's origin kept).
    void Tokens(const LineText &text)
    {
        TokenReader reader(text);
        reader.SetState({false, 0});
        size_t end = 0;
        for (Token t = reader.Next(); t.kind != TokenKind::End; t = reader.Next()) {
            const size_t at = reader.OffsetOf(t);
            // The blanks are the gap since the last token: one at offset 5 after one that ended at
            // 3 gets lead 2.
            Push({t.text.data(), &text.origin[at], static_cast<uint32_t>(t.text.size()),
                  static_cast<uint32_t>(at - end), c_.depth,
                  t.kind == TokenKind::Directive ? TokenKind::Punctuation : t.kind, false});
            end = at + t.text.size();
        }
    }

    // The first token takes the marker's blanks, the others keep their own. Depth too stays that
    // of the matched token, not c_.depth.
    void Copy(uint32_t from, uint32_t to, uint32_t lead)
    {
        for (uint32_t k = from; k < to && !Full(); ++k) {
            StatementToken t = c_.view[k];
            if (k == from)
                t.lead = lead;
            Push(t);
        }
    }

    // The text of tokens [from, to) in quotes, as one string.
    void Quoted(uint32_t from, uint32_t to, uint32_t lead)
    {
        if (Full())
            return;
        // The quotes the tokens do not hold (their blanks hold none).
        bool doubleQuote = false, singleQuote = false;
        for (uint32_t k = from; k < to; ++k) {
            const std::string_view t = c_.view[k].Text();
            doubleQuote = doubleQuote || t.find('"') != std::string_view::npos;
            singleQuote = singleQuote || t.find('\'') != std::string_view::npos;
        }
        // The text say "it's" holds both kinds of quote, so it becomes [say "it's"].
        const Quotes q = !doubleQuote ? Quotes{"\"", "\""} : !singleQuote ? Quotes{"'", "'"} : Quotes{"[", "]"};
        LineText &text = c_.made.New();
        text.AppendFixed(q.open, *c_.at);
        for (uint32_t k = from; k < to; ++k)
            AppendToken(text, c_.view[k], k == from ? 0 : c_.view[k].lead);
        text.AppendFixed(q.close, *c_.at);
        // The pointers are taken after the last append, since an append may move the buffers.
        Push({text.text.data(), text.origin.data(), static_cast<uint32_t>(text.text.size()), lead, c_.depth,
              TokenKind::String, false});
    }

    // (expr) as it is; a string as it is; &name as name, &(expr) as (expr);
    // anything else in quotes.
    void Smart(uint32_t from, uint32_t to, uint32_t lead)
    {
        const StatementToken &first = c_.view[from];
        const uint32_t n = to - from;
        if (first.Is('(') || (n == 1 && first.kind == TokenKind::String)) {
            Copy(from, to, lead);
        } else if (first.Is('&') && n >= 2 && c_.view[from + 1].kind == TokenKind::Name &&
                   (n == 2 || (n == 3 && c_.view[from + 2].Is('.')))) {
            // The dot that ends a macro goes too: &cFile. gives cFile. Longer text such as &a+b is
            // no lone name and gets quoted.
            Copy(from + 1, from + 2, lead);
        } else if (first.Is('&') && n >= 2 && c_.view[from + 1].Is('(')) {
            Copy(from + 1, to, lead);
        } else {
            Quoted(from, to, lead);
        }
    }

    // Gives {|| expr } for expr, with one blank before it whatever blanks it was matched with.
    void Blockified(uint32_t from, uint32_t to, uint32_t lead)
    {
        Push(Written("{", TokenKind::Punctuation, lead));
        Push(Written("|", TokenKind::Punctuation, 0));
        Push(Written("|", TokenKind::Punctuation, 0));
        Copy(from, to, 1);
        Push(Written("}", TokenKind::Punctuation, 1));
    }

    // Each element of what a marker matched (a list marker's elements, any
    // other's whole text), made by make, commas between; an empty element
    // makes nothing.
    template <typename Make>
    void Elements(const ResultItem &item, const Span &span, uint32_t lead, Make make)
    {
        const bool list = c_.rule.markers[static_cast<size_t>(item.marker)].kind == MatchKind::List;
        const uint32_t count = list ? span.elements : 1;
        for (uint32_t e = 0; e < count; ++e) {
            const auto [from, to] = list ? c_.bindings.elements[span.firstElement + e] : std::pair{span.from, span.to};
            // An empty element still gets its comma, which keeps the positions: A,,B through
            // Quoted gives "A",, "B".
            if (e > 0)
                Push(Written(",", TokenKind::Punctuation, 0));
            if (from < to)
                (this->*make)(from, to, e == 0 ? lead : 1);
        }
    }

    // A marker that makes nothing leaves its blanks to what follows.
    void Marker(const ResultItem &item, size_t k)
    {
        const size_t before = out_.size();
        Made(item, k);
        // With two blanks before this marker and one before the next literal, that literal gets
        // three.
        if (out_.size() == before)
            pendingLead_ += item.lead;
    }

    void Made(const ResultItem &item, size_t k)
    {
        const Span *span = c_.bindings.At(c_.rule, item.marker, k);
        const bool matched = span && !span->Empty();
        switch (item.kind) {
        case ResultKind::Regular:
            if (matched)
                Copy(span->from, span->to, item.lead);
            break;
        case ResultKind::Dumb:
            // The whole match becomes one string, a list's commas included, where Normal quotes
            // element by element. Without a match there is still an empty string.
            if (matched)
                Quoted(span->from, span->to, item.lead);
            else
                Push(Written("\"\"", TokenKind::String, item.lead));
            break;
        case ResultKind::Normal:
            if (matched)
                Elements(item, *span, item.lead, &ResultMaker::Quoted);
            break;
        case ResultKind::Smart:
            if (matched)
                Elements(item, *span, item.lead, &ResultMaker::Smart);
            break;
        case ResultKind::Blockify:
            if (matched)
                Elements(item, *span, item.lead, &ResultMaker::Blockified);
            break;
        case ResultKind::Logify:
            Push(Written(matched ? ".T." : ".F.", TokenKind::Logical, item.lead));
            break;
        default:
            break;
        }
    }

    // Whether the k-th repetition of a clause has something to show: a
    // marker of an optional clause matched for the k-th time (or, when it
    // names none such, a marker that matched).
    bool Present(const ResultItem &clause, size_t k) const
    {
        // When optional markers are named, the others do not count: their match says nothing about
        // whether the optional part was there.
        bool namesOptional = false;
        for (int m : clause.markers)
            namesOptional = namesOptional || c_.rule.markers[static_cast<size_t>(m)].optional;
        for (int m : clause.markers) {
            if (namesOptional && !c_.rule.markers[static_cast<size_t>(m)].optional)
                continue;
            const Span *span = c_.bindings.At(c_.rule, m, k);
            if (span && !span->Empty())
                return true;
        }
        return false;
    }

    void Clause(const ResultItem &clause, long index)
    {
        // A clause inside another shows at most once for a repetition of the outer one, and uses
        // the same index.
        if (index >= 0) {
            if (Present(clause, static_cast<size_t>(index))) {
                pendingLead_ += clause.lead;
                Items(clause.body, index);
            }
            return;
        }
        size_t count = 0;
        for (int m : clause.markers) {
            const MarkerInfo &info = c_.rule.markers[static_cast<size_t>(m)];
            // An optional marker matched three times asks for three repetitions, a marker outside
            // the pattern's clauses for one.
            count = std::max(count, info.optional ? c_.bindings.spans[static_cast<size_t>(m)].size() : size_t{1});
        }
        for (size_t k = 0; k < count && !Full(); ++k) {
            if (!Present(clause, k))
                continue;
            pendingLead_ += clause.lead;
            Items(clause.body, static_cast<long>(k));
        }
    }

    const ResultContext &c_;
    std::vector<StatementToken> &out_;
    uint32_t pendingLead_ = 0;
    uint64_t made_ = 0;  // bytes
};

}  // namespace

bool MakeResult(const ResultContext &context, std::vector<StatementToken> &out)
{
    ResultMaker maker(context, out);
    maker.Items(context.rule.result, -1);
    return !maker.Full();
}

}  // namespace pp
