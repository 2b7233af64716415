// The pattern matcher: items in order, runs of optional clauses in any
// order, expressions by the few rules that say where one ends.
#include "rule_match.h"

namespace pp {
namespace {

bool IsOpener(const StatementToken &t) { return t.Is('(') || t.Is('[') || t.Is('{'); }
bool IsCloser(const StatementToken &t) { return t.Is(')') || t.Is(']') || t.Is('}'); }

bool IsOperator(const StatementToken &t, std::string_view op)
{
    return t.kind == TokenKind::Operator && t.size == op.size() && SameWord(t.Text(), op);
}

bool IsOperandToken(const StatementToken &t)
{
    switch (t.kind) {
    case TokenKind::Name:
    case TokenKind::Number:
    case TokenKind::String:
    case TokenKind::UnterminatedString:
    case TokenKind::Logical:
        return true;
    default:
        return false;
    }
}

// What may stand before an operand: - + ! @ & ++ -- .NOT.
bool IsPrefix(const StatementToken &t)
{
    return t.Is('-') || t.Is('+') || t.Is('!') || t.Is('@') || t.Is('&') || IsOperator(t, "++") ||
           IsOperator(t, "--") || IsOperator(t, ".NOT.");
}

bool IsPostfix(const StatementToken &t) { return IsOperator(t, "++") || IsOperator(t, "--"); }

// What joins an operand to the next: the operators of two characters or
// more (:= == -> .AND. ...), and + - * / % ^ = < > $ # and the send ":".
bool IsBinary(const StatementToken &t)
{
    if (t.kind == TokenKind::Operator)
        return !IsPostfix(t) && !IsOperator(t, ".NOT.");
    constexpr std::string_view kBinaryCharacters = "+-*/%^=<>$#:";
    return t.kind == TokenKind::Punctuation && t.size == 1 &&
           kBinaryCharacters.find(t.text[0]) != std::string_view::npos;
}

class Matcher {
public:
    Matcher(const Rule &rule, const TokenView &view, Bindings &bindings)
        : view_(view), b_(bindings), wholeWords_(rule.wholeWords)
    {
    }

    bool Sequence(const std::vector<PatternItem> &seq, size_t &pos)
    {
        for (size_t i = 0; i < seq.size();) {
            if (seq[i].kind != MatchKind::Clause) {
                if (!Item(seq[i], pos))
                    return false;
                ++i;
                continue;
            }
            size_t end = i;
            while (end < seq.size() && seq[end].kind == MatchKind::Clause)
                ++end;
            // The clauses of the run, in any order, each as often as it
            // matches; one that takes no token counts as not matched (so
            // that a clause that may match nothing ends).
            for (bool progress = true; progress;) {
                progress = false;
                for (size_t j = i; j < end && !progress; ++j) {
                    const Mark mark = Save();
                    size_t at = pos;
                    if (Sequence(seq[j].body, at) && at > pos) {
                        pos = at;
                        progress = true;
                    } else {
                        Restore(mark);
                    }
                }
            }
            i = end;
        }
        return true;
    }

private:
    struct Mark {
        size_t log;
        size_t elements;
    };
    Mark Save() const { return {b_.log.size(), b_.elements.size()}; }
    void Restore(Mark m)
    {
        while (b_.log.size() > m.log) {
            b_.spans[b_.log.back()].pop_back();
            b_.log.pop_back();
        }
        b_.elements.resize(m.elements);
    }

    void Record(int marker, size_t from, size_t to, size_t firstElement = 0, size_t elements = 0)
    {
        b_.spans[static_cast<size_t>(marker)].push_back({static_cast<uint32_t>(from), static_cast<uint32_t>(to),
                                                         static_cast<uint32_t>(firstElement),
                                                         static_cast<uint32_t>(elements)});
        b_.log.push_back(static_cast<uint32_t>(marker));
    }

    bool Literal(const pp::Literal &l, size_t at) const
    {
        return view_.Has(at) && LiteralMatches(l, view_[at].kind, view_[at].Text(), wholeWords_);
    }

    bool IsStop(const StatementToken &t, const std::vector<pp::Literal> &stops) const
    {
        for (const pp::Literal &l : stops)
            if (LiteralMatches(l, t.kind, t.Text(), wholeWords_))
                return true;
        return false;
    }

    // From an opening bracket at k: one past its closing one (or the end).
    size_t GroupEnd(size_t k) const
    {
        size_t depth = 0;
        for (; view_.Has(k); ++k) {
            const StatementToken &t = view_[k];
            if (IsOpener(t))
                ++depth;
            else if (IsCloser(t) && --depth == 0)
                return k + 1;
        }
        return k;
    }

    // One past the expression that begins at pos (pos itself when none
    // does): operands joined by operators, with calls, subscripts and
    // bracketed parts taken whole; it ends after an operand where no
    // operator follows, or where a stop follows.
    size_t ExpressionEnd(size_t pos, const std::vector<pp::Literal> &stops) const
    {
        size_t k = pos, complete = pos;
        bool wantOperand = true;
        if (view_.Has(k) && IsStop(view_[k], stops))
            return pos;  // the pattern goes on here (the word of another clause)
        while (view_.Has(k)) {
            const StatementToken &t = view_[k];
            if (wantOperand) {
                if (t.Is('(') || t.Is('{')) {
                    k = complete = GroupEnd(k);
                    wantOperand = false;
                } else if (IsOperandToken(t)) {
                    k = complete = k + 1;
                    wantOperand = false;
                } else if (IsPrefix(t)) {
                    ++k;
                } else {
                    break;
                }
                continue;
            }
            if (t.kind != TokenKind::Name && IsStop(t, stops))
                break;
            if (t.Is('(') || t.Is('[')) {
                k = complete = GroupEnd(k);
            } else if (IsPostfix(t)) {
                k = complete = k + 1;
            } else if (IsBinary(t)) {
                ++k;
                wantOperand = true;
            } else {
                break;
            }
        }
        return complete;
    }

    // <(id)>: a parenthesised expression; otherwise the tokens written
    // together from pos on (a name, a string, a number, cust.dbf), brackets
    // taken whole.
    size_t ExtendedEnd(size_t pos, const std::vector<pp::Literal> &stops) const
    {
        if (!view_.Has(pos))
            return pos;
        const StatementToken &first = view_[pos];
        if (first.Is('('))
            return ExpressionEnd(pos, stops);
        if (first.Is(',') || IsCloser(first) || IsStop(first, stops))
            return pos;
        size_t k = pos;
        do
            k = IsOpener(view_[k]) ? GroupEnd(k) : k + 1;
        while (view_.Has(k) && view_[k].lead == 0 && !view_[k].Is(',') && !IsCloser(view_[k]) &&
               !IsStop(view_[k], stops));
        return k;
    }

    // A "&" among the words of a restricted marker stands for a macro:
    // &name, &name. or &(expr), written together.
    static bool IsMacroChoice(const std::vector<pp::Literal> &choice)
    {
        return choice.size() == 1 && choice[0].kind == TokenKind::Punctuation && choice[0].text == "&";
    }
    size_t MacroEnd(size_t pos) const
    {
        size_t k = pos + 1;
        if (!view_.Has(k) || view_[k].lead != 0)
            return k;
        if (view_[k].Is('('))
            return GroupEnd(k);
        if (view_[k].kind != TokenKind::Name)
            return k;
        ++k;
        return view_.Has(k) && view_[k].lead == 0 && view_[k].Is('.') ? k + 1 : k;
    }

    bool Item(const PatternItem &item, size_t &pos)
    {
        size_t end = pos;
        switch (item.kind) {
        case MatchKind::Literal:
            if (!Literal(item.literal, pos))
                return false;
            ++pos;
            return true;
        case MatchKind::Regular:
            end = ExpressionEnd(pos, *item.stops);
            if (end == pos)
                return false;
            break;
        case MatchKind::Extended:
            end = ExtendedEnd(pos, *item.stops);
            if (end == pos)
                return false;
            break;
        case MatchKind::Wild:
            while (view_.Has(end))
                ++end;
            break;
        case MatchKind::List: {
            const size_t first = b_.elements.size();
            for (;;) {
                const size_t e = ExpressionEnd(end, *item.stops);
                b_.elements.emplace_back(static_cast<uint32_t>(end), static_cast<uint32_t>(e));
                end = e;
                if (!view_.Has(end) || !view_[end].Is(','))
                    break;
                ++end;
            }
            size_t count = b_.elements.size() - first;
            if (count == 1 && end == pos) {  // no element at all
                b_.elements.pop_back();
                count = 0;
            }
            Record(item.marker, pos, end, first, count);
            pos = end;
            return true;
        }
        case MatchKind::Restricted: {
            for (const std::vector<pp::Literal> &choice : item.choices) {
                if (IsMacroChoice(choice) && view_.Has(pos) && view_[pos].Is('&')) {
                    end = MacroEnd(pos);
                    break;
                }
                size_t k = 0;
                while (k < choice.size() && Literal(choice[k], pos + k))
                    ++k;
                if (k == choice.size()) {
                    end = pos + k;
                    break;
                }
            }
            if (end == pos)
                return false;
            break;
        }
        case MatchKind::Clause:
            return false;  // Sequence takes these
        }
        Record(item.marker, pos, end);
        pos = end;
        return true;
    }

    const TokenView &view_;
    Bindings &b_;
    bool wholeWords_;
};

}  // namespace

void Bindings::Reset(size_t markers)
{
    if (spans.size() < markers)
        spans.resize(markers);
    for (size_t m = 0; m < markers; ++m)
        spans[m].clear();
    elements.clear();
    log.clear();
}

const Span *Bindings::At(const Rule &rule, int m, size_t k) const
{
    const std::vector<Span> &all = spans[static_cast<size_t>(m)];
    if (!rule.markers[static_cast<size_t>(m)].optional)
        return all.empty() ? nullptr : &all[0];
    return k < all.size() ? &all[k] : nullptr;
}

bool MatchRule(const Rule &rule, const TokenView &view, Bindings &bindings, size_t &end)
{
    bindings.Reset(rule.markers.size());
    Matcher matcher(rule, view, bindings);
    size_t pos = 0;
    if (!matcher.Sequence(rule.pattern, pos) || view.Spent())
        return false;
    if (rule.kind == RuleKind::Command && view.Has(pos))
        return false;
    end = pos;
    return true;
}

}  // namespace pp
