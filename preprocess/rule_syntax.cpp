// Reading a rule definition: the pattern's literals, match markers and
// optional clauses, the result's text, result markers and optional result
// clauses, character by character where markers and brackets are and with
// the token reader for the rest.
#include "rule_syntax.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "char_class.h"
#include "pp_codes.h"

namespace pp {
namespace {

// Turns the text of a rule definition into a Rule: pattern, result and marker table. ReadRule
// copies the text into the rule, then RuleReader moves one position, pos_, through it, with
// ReadPattern and ReadResult calling themselves for bracketed clauses. The pattern has to come
// first, since it registers the marker names that the result refers to by index, and ComputeStops
// runs once it is whole. The first problem met fills the RuleProblem and ends the reading, so no
// partial rule gets out. SamePattern and LiteralMatches later compare against the upper-case words
// that reading stored.
constexpr int kMostClauseNesting = 64;
constexpr size_t kLongestExcerpt = 40;

// The cast to unsigned char is needed: toupper is undefined for the negative values that bytes
// above 127 have where char is signed.
std::string Upper(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Dotted words (.AND., .T.) match in any case, as names do.
bool IsDotted(TokenKind kind, std::string_view text)
{
    // The dot tells .AND. from an operator such as +.
    return (kind == TokenKind::Logical || kind == TokenKind::Operator) && !text.empty() && text[0] == '.';
}

// A pattern of many clauses could give each marker many stops; past this
// many the rest are not looked for.
constexpr size_t kMostStops = 256;

// Equal literals are kept once. The linear search stays cheap because the list ends at kMostStops.
void AddStop(const Literal &l, std::vector<Literal> &stops)
{
    if (stops.size() >= kMostStops)
        return;
    for (const Literal &s : stops)
        if (s.kind == l.kind && s.text == l.text)
            return;
    stops.push_back(l);
}

using Stops = std::shared_ptr<const std::vector<Literal>>;

// The literals that may come first from seq[from] on (optional clauses
// skipped over), then those of `after` when everything may be skipped.
void AddFirsts(const std::vector<PatternItem> &seq, size_t from, const std::vector<Literal> &after,
               std::vector<Literal> &out)
{
    for (size_t j = from; j < seq.size(); ++j) {
        const PatternItem &e = seq[j];
        switch (e.kind) {
        case MatchKind::Literal:
            AddStop(e.literal, out);
            return;
        case MatchKind::Restricted:
            // ReadChoices refuses an empty choice, so front() is there.
            for (const std::vector<Literal> &choice : e.choices)
                AddStop(choice.front(), out);
            return;
        case MatchKind::Clause:
            // The clause may be left out, so the loop goes on past it: [A <x>] [B] C gives A, B
            // and C. There it returns, and after is not used, since C cannot be skipped.
            AddFirsts(e.body, 0, {}, out);
            break;
        default:
            return;  // a marker: any token may begin it
        }
    }
    for (const Literal &l : after)
        AddStop(l, out);
}

// Each marker's stops: what may follow it. The clauses of a run may come
// in any order and again, so any of them may follow the end of one.
void ComputeStops(std::vector<PatternItem> &seq, const Stops &after)
{
    Stops run;  // what may follow the end of a clause of the current run
    for (size_t i = 0; i < seq.size(); ++i) {
        PatternItem &e = seq[i];
        if (e.kind == MatchKind::Clause) {
            // The set is made at the first clause of a run and shared by the whole run. In CMD <a>
            // [TO <b>] [WITH <c>] both b and c stop at TO and WITH, and at whatever may follow the
            // run.
            if (i == 0 || seq[i - 1].kind != MatchKind::Clause) {
                size_t end = i;
                while (end < seq.size() && seq[end].kind == MatchKind::Clause)
                    ++end;
                auto firsts = std::make_shared<std::vector<Literal>>();
                for (size_t k = i; k < end; ++k)
                    AddFirsts(seq[k].body, 0, {}, *firsts);
                AddFirsts(seq, end, *after, *firsts);
                run = std::move(firsts);
            }
            ComputeStops(e.body, run);
        } else if (e.kind != MatchKind::Literal) {
            if (i + 1 == seq.size()) {
                // Nothing follows in this sequence, so what may follow the enclosing one applies;
                // the list is shared, not copied.
                e.stops = after;
            } else {
                auto stops = std::make_shared<std::vector<Literal>>();
                AddFirsts(seq, i + 1, *after, *stops);
                e.stops = std::move(stops);
            }
        }
    }
}

// text must be the rule's own copy, since result items keep views into it, while line supplies the
// origins at the same indexes. A reader serves one rule, as byName_ fills up while it reads.
class RuleReader {
public:
    RuleReader(const std::string &text, const LineText &line, std::string_view directive, Rule &rule,
               RuleProblem &problem)
        : text_(text), origin_(line.origin), directive_(directive), rule_(rule), problem_(problem)
    {
    }

    // from is where the pattern starts in the text. Without withResult the reading ends after the
    // pattern, and an arrow with what follows it is not looked at.
    bool Read(size_t from, bool withResult)
    {
        pos_ = from;
        const size_t patternAt = SkipBlanks();
        if (!ReadPattern(rule_.pattern, 0))
            return false;
        // ReadPattern stops at the end, an arrow or a "]", and at this level no clause is open to
        // take the bracket.
        if (!AtEnd() && text_[pos_] == ']')
            return Fail(PP_RULE_OPTIONAL_CLAUSE, pos_, "']' without '['");
        if (rule_.pattern.empty() || rule_.pattern.front().kind != MatchKind::Literal)
            return Fail(PP_RULE_PATTERN_START, patternAt, std::string(directive_));
        // Nothing follows the top level, but ComputeStops reads through the pointer, so it gets an
        // empty list and not null.
        ComputeStops(rule_.pattern, std::make_shared<const std::vector<Literal>>());
        if (!withResult)
            return true;
        if (!AtArrow())
            return Fail(PP_RULE_NO_ARROW, from, std::string(directive_));
        pos_ += 2;
        // The top level has no use for the markers named; the list is here because ReadResult
        // fills one.
        std::vector<int> named;
        if (!ReadResult(rule_.result, 0, named))
            return false;
        if (!AtEnd())
            return Fail(PP_RULE_OPTIONAL_CLAUSE, pos_, "']' without '['");
        return true;
    }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    bool AtArrow() const { return pos_ + 1 < text_.size() && text_[pos_] == '=' && text_[pos_ + 1] == '>'; }
    // Gives a zero character past the end, so callers can look ahead without a check of their own.
    char At(size_t at) const { return at < text_.size() ? text_[at] : '\0'; }

    size_t SkipBlanks()
    {
        while (!AtEnd() && lyntext::IsBlank(text_[pos_]))
            ++pos_;
        return pos_;
    }

    // Blanks before c are skipped even when c is not there. This lets <id , ... > be read like
    // <id,...>.
    bool Eat(char c)
    {
        SkipBlanks();
        if (At(pos_) != c)
            return false;
        ++pos_;
        return true;
    }

    // A marker's name (upper case), or "" when none is at pos_.
    std::string Name()
    {
        SkipBlanks();
        const size_t start = pos_;
        if (!lyntext::IsNameStart(At(pos_)))
            return {};
        while (lyntext::IsNameChar(At(pos_)))
            ++pos_;
        // Upper case makes <cFile> in the pattern and <CFILE> in the result the same marker.
        return Upper(std::string_view(text_).substr(start, pos_ - start));
    }

    // Returns false in all cases, so that callers can report and give up in one statement. A place
    // past the last character is reported as one column after it.
    bool Fail(uint32_t code, size_t at, std::string insert)
    {
        problem_.code = code;
        problem_.insert = std::move(insert);
        if (at < origin_.size()) {
            problem_.line = origin_[at].line;
            problem_.column = origin_[at].column;
        } else if (!origin_.empty()) {
            problem_.line = origin_.back().line;
            problem_.column = origin_.back().column + 1;
        }
        return false;
    }

    // The marker written at `open`, for messages: through its ">".
    std::string Excerpt(size_t open) const
    {
        size_t end = text_.find('>', open);
        end = end == std::string::npos ? text_.size() : end + 1;
        // Cuts the marker to 40 characters, quotes not counted, for a "<" whose ">" is far off or
        // missing.
        end = std::min({end, open + kLongestExcerpt, text_.size()});
        std::string out = text_.substr(open, end - open);
        while (!out.empty() && lyntext::IsBlank(out.back()))
            out.pop_back();
        return "'" + out + "'";
    }

    // The token written at `at` (a "#" too is a character, never a
    // directive; a "[" is never a bracket string here).
    Token TokenAt(size_t at) const
    {
        // A fresh reader starts at the place itself, so the text before it has no say. The token's
        // text is a view into text_ and lasts as long as the rule's text.
        TokenReader reader(std::string_view(text_).substr(at), 1);
        reader.SetState({false, 0});
        Token t = reader.Next();
        if (t.kind == TokenKind::Directive)
            t.kind = TokenKind::Punctuation;
        return t;
    }

    Literal LiteralOf(TokenKind kind, std::string_view text) const
    {
        const bool word = kind == TokenKind::Name;
        // Words and dotted words are stored in upper case, so two stored literals can be compared
        // as plain text; strings and the rest keep their case.
        return {kind, word, word || IsDotted(kind, text) ? Upper(text) : std::string(text)};
    }

    // The literal at pos_ (after a "\", the character itself).
    Literal ReadLiteral()
    {
        // The backslash makes \[ or \< a literal where the bare character would open a clause or
        // marker. A lone one at the very end is read as a token.
        if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) {
            pos_ += 2;
            return LiteralOf(TokenKind::Punctuation, std::string_view(text_).substr(pos_ - 1, 1));
        }
        const Token t = TokenAt(pos_);
        pos_ += t.text.size();
        return LiteralOf(t.kind, t.text);
    }

    int AddMarker(std::string name, MatchKind kind, bool optional, size_t open)
    {
        const int index = static_cast<int>(rule_.markers.size());
        // The index is the marker's place in rule_.markers, so the map and the vector must grow
        // together. emplace copies the name, which leaves it whole for the move below.
        if (!byName_.emplace(name, index).second) {
            Fail(PP_RULE_DUPLICATE_MARKER, open, Excerpt(open));
            return -1;
        }
        rule_.markers.push_back({std::move(name), kind, optional});
        return index;
    }

    // <id>, <id,...>, <id: W1, W2>, <*id*>, <(id)> at pos_ (a "<").
    bool ReadMatchMarker(std::vector<PatternItem> &out, int depth)
    {
        const size_t open = pos_++;
        PatternItem item{MatchKind::Regular, {}, -1, {}, {}, {}};
        std::string name;
        bool ok;
        if (At(pos_) == '*') {
            ++pos_;
            item.kind = MatchKind::Wild;
            name = Name();
            ok = !name.empty() && Eat('*') && Eat('>');
        } else if (At(pos_) == '(') {
            ++pos_;
            item.kind = MatchKind::Extended;
            name = Name();
            ok = !name.empty() && Eat(')') && Eat('>');
        } else {
            name = Name();
            ok = !name.empty();
            if (ok && Eat(',')) {
                item.kind = MatchKind::List;
                SkipBlanks();
                // Blanks may stand around the three dots but not between them.
                ok = text_.compare(pos_, 3, "...") == 0;
                pos_ += ok ? 3 : 0;
                ok = ok && Eat('>');
            } else if (ok && Eat(':')) {
                item.kind = MatchKind::Restricted;
                // ReadChoices takes the closing ">" itself, unlike the other forms here.
                ok = ReadChoices(item.choices);
            } else {
                ok = ok && Eat('>');
            }
        }
        if (!ok)
            return Fail(PP_RULE_BAD_MATCH_MARKER, open, Excerpt(open));
        // A depth above 0 means inside a clause, where a marker may end up with no match or with
        // several.
        item.marker = AddMarker(std::move(name), item.kind, depth > 0, open);
        if (item.marker < 0)
            return false;
        out.push_back(std::move(item));
        return true;
    }

    // W1, W2, ...> of a restricted marker: each a run of literals.
    bool ReadChoices(std::vector<std::vector<Literal>> &choices)
    {
        choices.emplace_back();
        for (;;) {
            SkipBlanks();
            const char c = At(pos_);
            if (AtEnd())
                return false;
            if (c == '>' || c == ',') {
                // An empty choice, as in <x:> or <x: A,,B>, is refused; AddFirsts relies on a
                // first literal in each.
                if (choices.back().empty())
                    return false;
                ++pos_;
                if (c == '>')
                    return true;
                choices.emplace_back();
                continue;
            }
            // Literals add up to one choice until a comma: <x: A, B C> gives A, then B C. A comma
            // or ">" meant as a literal needs a backslash.
            choices.back().push_back(ReadLiteral());
        }
    }

    // Items up to the end, a "=>" or a "]" (which the caller takes).
    bool ReadPattern(std::vector<PatternItem> &out, int depth)
    {
        for (;;) {
            SkipBlanks();
            // An arrow ends an open clause too; the caller then finds no "]" and reports the
            // clause as unclosed.
            if (AtEnd() || AtArrow() || text_[pos_] == ']')
                return true;
            const char c = text_[pos_];
            const char next = At(pos_ + 1);
            if (c == '[') {
                const size_t open = pos_++;
                // Bounds the recursion, so that a long row of brackets cannot use up the stack.
                if (depth >= kMostClauseNesting)
                    return Fail(PP_RULE_OPTIONAL_CLAUSE, open, "nested more than 64 deep");
                PatternItem clause{MatchKind::Clause, {}, -1, {}, {}, {}};
                if (!ReadPattern(clause.body, depth + 1))
                    return false;
                if (AtEnd() || text_[pos_] != ']')
                    return Fail(PP_RULE_OPTIONAL_CLAUSE, open, "'[' without ']'");
                ++pos_;
                if (clause.body.empty())
                    return Fail(PP_RULE_OPTIONAL_CLAUSE, open, "'[ ]' holds nothing");
                out.push_back(std::move(clause));
            } else if (c == '<' && (lyntext::IsNameStart(next) || next == '*' || next == '(')) {
                if (!ReadMatchMarker(out, depth))
                    return false;
            } else if (c == '<' && (next == '"' || next == '{' || next == '.')) {
                return Fail(PP_RULE_BAD_MATCH_MARKER, pos_, Excerpt(pos_) + " (a result marker)");
            } else {
                // A "<" with a blank or another character after it, as in a < b, comes here and is
                // a literal.
                PatternItem item{MatchKind::Literal, ReadLiteral(), -1, {}, {}, {}};
                out.push_back(std::move(item));
            }
        }
    }

    int MarkerNamed(const std::string &name) const
    {
        auto it = byName_.find(name);
        return it == byName_.end() ? -1 : it->second;
    }

    // <id>, #<id>, <"id">, <(id)>, <{id}>, <.id.> at pos_.
    bool ReadResultMarker(ResultItem &item)
    {
        const size_t open = pos_;
        if (text_[pos_] == '#') {
            ++pos_;
            item.kind = ResultKind::Dumb;
        }
        ++pos_;  // the "<"
        // The character after "<" says which marker it is, and the one
        // that closes its name.
        struct Form {
            char open;
            ResultKind kind;
            char close;
        };
        constexpr Form kForms[] = {{'"', ResultKind::Normal, '"'},
                                   {'(', ResultKind::Smart, ')'},
                                   {'{', ResultKind::Blockify, '}'},
                                   {'.', ResultKind::Logify, '.'}};
        char close = 0;
        // After "#" a bare name must follow, so the other forms are not tried, and #<"id"> fails
        // for want of a name.
        if (item.kind != ResultKind::Dumb) {
            item.kind = ResultKind::Regular;
            for (const Form &f : kForms)
                if (At(pos_) == f.open) {
                    item.kind = f.kind;
                    close = f.close;
                    ++pos_;
                }
        }
        const std::string name = Name();
        // close is still 0 for <id> and #<id>, which have just the ">" to end them.
        if (name.empty() || (close && !Eat(close)) || !Eat('>'))
            return Fail(PP_RULE_BAD_RESULT_MARKER, open, Excerpt(open));
        item.marker = MarkerNamed(name);
        if (item.marker < 0)
            return Fail(PP_RULE_UNKNOWN_MARKER, open, Excerpt(open));
        return true;
    }

    bool ReadResult(std::vector<ResultItem> &out, int depth, std::vector<int> &named)
    {
        for (;;) {
            // Blanks are not kept as text but counted into the next item's lead: two before a word
            // give lead 2. Those at the end of the result are dropped.
            const size_t leadStart = pos_;
            SkipBlanks();
            // A "=>" has no special meaning here, so a result may hold one as ordinary text.
            if (AtEnd() || text_[pos_] == ']')
                return true;
            ResultItem item;
            item.kind = ResultKind::Literal;
            item.lead = static_cast<uint32_t>(pos_ - leadStart);
            const char c = text_[pos_];
            const char next = At(pos_ + 1);
            if (c == '[') {
                const size_t open = pos_++;
                if (depth >= kMostClauseNesting)
                    return Fail(PP_RULE_OPTIONAL_CLAUSE, open, "nested more than 64 deep");
                item.kind = ResultKind::Clause;
                // The clause's own list is filled here. Clauses inside it add theirs to the same
                // list, so it also holds the markers they name.
                if (!ReadResult(item.body, depth + 1, item.markers))
                    return false;
                if (AtEnd())
                    return Fail(PP_RULE_OPTIONAL_CLAUSE, open, "'[' without ']'");
                ++pos_;
                // The markers named decide whether and how often the clause is shown, so one that
                // names none is refused.
                if (item.markers.empty())
                    return Fail(PP_RULE_OPTIONAL_CLAUSE, open, "'[ ]' in a result names no match marker");
                // unique drops equal neighbours only, hence the sort; a marker named twice in the
                // clause is then listed once.
                std::sort(item.markers.begin(), item.markers.end());
                item.markers.erase(std::unique(item.markers.begin(), item.markers.end()), item.markers.end());
                named.insert(named.end(), item.markers.begin(), item.markers.end());
            } else if ((c == '#' && next == '<') ||
                       (c == '<' && (lyntext::IsNameStart(next) || next == '"' || next == '(' || next == '{' ||
                                     next == '.'))) {
                if (!ReadResultMarker(item))
                    return false;
                named.push_back(item.marker);
            } else if (c == '\\' && pos_ + 1 < text_.size()) {
                item.text = std::string_view(text_).substr(pos_ + 1, 1);
                pos_ += 2;
            } else {
                const Token t = TokenAt(pos_);
                item.tokenKind = t.kind;
                // A view into the rule's text, not a copy as in a pattern's Literal.
                item.text = t.text;
                pos_ += t.text.size();
            }
            out.push_back(std::move(item));
        }
    }

    const std::string &text_;
    const std::vector<Origin> &origin_;
    std::string_view directive_;
    Rule &rule_;
    RuleProblem &problem_;
    size_t pos_ = 0;
    std::unordered_map<std::string, int> byName_;  // the match markers
};

// Order counts: A B and B A differ.
bool SameLiterals(const std::vector<Literal> &a, const std::vector<Literal> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].text != b[i].text)
            return false;
    return true;
}

}  // namespace

std::unique_ptr<Rule> ReadRule(const LineText &text, size_t from, std::string_view directive, RuleKind kind,
                               bool wholeWords, bool withResult, RuleProblem &problem)
{
    auto rule = std::make_unique<Rule>();
    rule->kind = kind;
    rule->wholeWords = wholeWords;
    // The copy comes before the reading because result items will point into it; changing
    // rule->text later would leave them dangling. from and the origins still fit, as the
    // characters are the same.
    rule->text = text.text;
    RuleReader reader(rule->text, text, directive, *rule, problem);
    if (!reader.Read(from, withResult))
        return nullptr;
    // Collects words a match cannot do without. The first word is left out, since the rule is
    // looked up by it, and so are words in clauses and choices, which a match may lack.
    for (size_t i = 1; i < rule->pattern.size(); ++i)
        if (rule->pattern[i].kind == MatchKind::Literal && rule->pattern[i].literal.word)
            rule->neededWords |= WordBit(rule->pattern[i].literal.text);
    return rule;
}

// Marker names and stops are not compared, so SAY <a> is the same as SAY <b>. The kinds of marker,
// the choices and the order of clauses do count.
bool SamePattern(const std::vector<PatternItem> &a, const std::vector<PatternItem> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const PatternItem &x = a[i], &y = b[i];
        if (x.kind != y.kind)
            return false;
        if (x.kind == MatchKind::Literal && !SameLiterals({x.literal}, {y.literal}))
            return false;
        if (x.choices.size() != y.choices.size())
            return false;
        for (size_t k = 0; k < x.choices.size(); ++k)
            if (!SameLiterals(x.choices[k], y.choices[k]))
                return false;
        if (!SamePattern(x.body, y.body))
            return false;
    }
    return true;
}

bool LiteralMatches(const Literal &literal, TokenKind kind, std::string_view text, bool wholeWords)
{
    const std::string &want = literal.text;
    if (literal.word) {
        if (kind != TokenKind::Name)
            return false;
        // Equal length is tried first, so a short word such as TO matches in full; the four-letter
        // limit holds for abbreviations.
        if (text.size() == want.size())
            return SameWord(text, want);
        // For SELECT, SELE and SELEC pass, while SEL is too short and SELECTED too long.
        return !wholeWords && text.size() >= 4 && text.size() < want.size() &&
               SameWord(text, std::string_view(want).substr(0, text.size()));
    }
    // Dotted words take no abbreviation, so the lengths must agree.
    if (IsDotted(literal.kind, want))
        return kind == literal.kind && text.size() == want.size() && SameWord(text, want);
    // Other tokens must have exactly the same text, case included; their kind is not looked at.
    return text == want;
}

}  // namespace pp
