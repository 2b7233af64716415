// Define expansion over tokens. A line is read into pieces (a token and the
// blanks before it); a define's name is replaced by the pieces of its text,
// which are read again together with the rest. Every piece carries the set
// of defines whose expansion it came from (its hide set): a name in that
// set is not replaced, so that a define naming itself, or two naming each
// other, end. The cost of an expansion is counted, so that a define that
// doubles its text at every level ends with a message.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "char_class.h"
#include "pp_codes.h"
#include "rewrite.h"
#include "token_reader.h"

namespace pp {
namespace {

constexpr size_t kMostNesting = 64;  // defines within defines; arguments within arguments
// What the expansions of a line may cost (a character of text, one for each
// piece): at least this, and more for each character of the line.
constexpr size_t kLeastBudget = size_t{1} << 20;
constexpr size_t kBudgetPerCharacter = 16;
constexpr size_t kNone = SIZE_MAX;

struct ExpansionPiece {
    std::string_view lead;  // the blanks before the token
    std::string_view text;  // empty: only blanks (the end of a text, a replaced name's)
    TokenKind kind = TokenKind::End;
    bool word = false;      // a name, not glued to a number before it (123abc)
    bool wrongUse = false;  // a use reported already: left as written when read again
    int hide = 0;           // HideSets index
    size_t from = kNone;    // where text lies in the line; kNone: not the line's
    size_t leadFrom = kNone;
    size_t use = kNone;     // the line's name whose expansion the piece is part of
};

bool IsPunctuation(const ExpansionPiece &p, char c)
{
    return p.kind == TokenKind::Punctuation && p.text.size() == 1 && p.text[0] == c;
}

// The pieces of text, the blanks at its end as a last one; base: where text
// lies in the line, or kNone.
void Read(std::string_view text, size_t base, std::vector<ExpansionPiece> &out)
{
    TokenReader reader(text, 1);
    size_t lastEnd = 0;
    TokenKind before = TokenKind::End;
    for (;;) {
        const Token t = reader.Next();
        const size_t at = reader.OffsetOf(t);
        ExpansionPiece p;
        p.lead = text.substr(lastEnd, at - lastEnd);
        p.text = t.text;
        p.kind = t.kind;
        p.word = t.kind == TokenKind::Name && (before != TokenKind::Number || t.blanksBefore);
        if (base != kNone) {
            p.from = base + at;
            p.leadFrom = base + lastEnd;
        }
        if (t.kind == TokenKind::End) {
            if (!p.lead.empty())
                out.push_back(p);
            return;
        }
        out.push_back(p);
        lastEnd = at + t.text.size();
        before = t.kind;
    }
}

// Sets of define names, each a name added to a smaller set (0: the empty
// one). A name is its key in the define table, compared by address.
class HideSets {
public:
    using Name = const std::string *;

    bool Contains(int set, Name name) const
    {
        for (; set != 0; set = At(set).rest)
            if (At(set).name == name)
                return true;
        return false;
    }
    size_t Size(int set) const { return At(set).size; }
    int With(int set, Name name)
    {
        if (Contains(set, name))
            return set;
        // A line's few sets are looked through, more are looked up.
        if (nodes_.size() <= kFewSets) {
            for (size_t i = 1; i < nodes_.size(); ++i)
                if (nodes_[i].rest == set && nodes_[i].name == name)
                    return static_cast<int>(i);
            nodes_.push_back({name, set, Size(set) + 1});
            if (nodes_.size() > kFewSets)
                for (size_t i = 1; i < nodes_.size(); ++i)
                    with_.emplace(std::make_pair(nodes_[i].rest, nodes_[i].name), static_cast<int>(i));
            return static_cast<int>(nodes_.size() - 1);
        }
        auto [it, added] = with_.try_emplace({set, name}, 0);
        if (added) {
            it->second = static_cast<int>(nodes_.size());
            nodes_.push_back({name, set, Size(set) + 1});
        }
        return it->second;
    }
    int Union(int a, int b)
    {
        if (a == b || b == 0)
            return a;
        if (a == 0)
            return b;
        auto [it, added] = union_.try_emplace({a, b}, 0);
        if (added) {
            int set = a;
            for (int s = b; s != 0; s = At(s).rest)
                set = With(set, At(s).name);
            it->second = set;
        }
        return it->second;
    }
    int Intersection(int a, int b)
    {
        int set = 0;
        for (int s = a; s != 0; s = At(s).rest)
            if (Contains(b, At(s).name))
                set = With(set, At(s).name);
        return set;
    }

private:
    struct Node {
        Name name;
        int rest;
        size_t size;
    };
    const Node &At(int set) const { return nodes_[static_cast<size_t>(set)]; }
    static constexpr size_t kFewSets = 16;

    std::vector<Node> nodes_{{nullptr, 0, 0}};
    std::map<std::pair<int, Name>, int> with_;
    std::map<std::pair<int, int>, int> union_;
};

// A problem found at a use: its code, where, and its insert.
struct Problem {
    uint32_t code;
    size_t use;
    std::string insert;
};

class Expander {
public:
    Expander(const DefineTable &defines, std::string_view line)
        : defines_(defines), line_(line), budget_(kLeastBudget + kBudgetPerCharacter * line.size())
    {
    }

    // The pieces, expanded; depth: how many argument lists they lie in.
    std::vector<ExpansionPiece> Expand(std::vector<ExpansionPiece> pending, size_t depth);

    bool Changed() const { return changed_; }
    bool Failed() const { return failed_.has_value(); }
    const Problem &Failure() const { return *failed_; }
    const std::vector<Problem> &Problems() const { return problems_; }

private:
    using Define = DefineTable::const_iterator;
    std::optional<Define> Replaceable(const ExpansionPiece &p) const;
    bool ExpandCall(ExpansionPiece &name, const Define &define, std::vector<ExpansionPiece> &pending, size_t depth);
    void Push(const ExpansionPiece &name, std::vector<ExpansionPiece> &replacement, int hide, std::vector<ExpansionPiece> &pending);
    static size_t UseOf(const ExpansionPiece &p) { return p.use != kNone ? p.use : p.from; }
    std::string NameAt(size_t use) const;
    void Charge(size_t cost);
    void Fail(const std::string &why);

    const DefineTable &defines_;
    std::string_view line_;
    HideSets hide_;
    size_t budget_;
    size_t spent_ = 0;
    size_t lineUse_ = 0;  // the use of the line being expanded, for a failure
    bool changed_ = false;
    std::optional<Problem> failed_;
    std::vector<Problem> problems_;
};

// The define a piece names, when it may be replaced there.
std::optional<Expander::Define> Expander::Replaceable(const ExpansionPiece &p) const
{
    if (!p.word || p.wrongUse)
        return std::nullopt;
    auto it = defines_.find(p.text);
    if (it == defines_.end() || hide_.Size(p.hide) >= kMostNesting || hide_.Contains(p.hide, &it->first))
        return std::nullopt;
    return it;
}

std::string Expander::NameAt(size_t use) const
{
    size_t end = use;
    while (end < line_.size() && lyntext::IsNameChar(line_[end]))
        ++end;
    return std::string(line_.substr(use, end - use));
}

void Expander::Charge(size_t cost)
{
    spent_ += cost;
    if (spent_ > budget_ && !failed_)
        Fail("more than " + std::to_string(budget_) + " characters");
}

void Expander::Fail(const std::string &why)
{
    failed_ = Problem{PP_EXPANSION_TOO_LARGE, lineUse_, NameAt(lineUse_) + " (" + why + ")"};
}

// The replacement goes in front of what is still to be read, the name's
// blanks first; it is read again with the defines of hide left alone.
void Expander::Push(const ExpansionPiece &name, std::vector<ExpansionPiece> &replacement, int hide, std::vector<ExpansionPiece> &pending)
{
    changed_ = true;
    const size_t use = UseOf(name);
    for (size_t i = replacement.size(); i-- > 0 && !failed_;) {
        ExpansionPiece &p = replacement[i];
        p.hide = hide_.Union(p.hide, hide);
        if (p.use == kNone)
            p.use = use;
        Charge(p.lead.size() + p.text.size() + 1);
        pending.push_back(p);
    }
    if (name.lead.empty())
        return;
    ExpansionPiece blanks;
    blanks.lead = name.lead;
    blanks.leadFrom = name.leadFrom;
    blanks.use = use;
    pending.push_back(blanks);
}

// A use of a define with parameters: the name, "(", the arguments and ")"
// replaced by the define's text with its parameters replaced by the
// arguments (each expanded first, as the text around it). False: no call
// (no "(" after the name, or a wrong one, which is reported and marked on
// the name).
bool Expander::ExpandCall(ExpansionPiece &name, const Define &define, std::vector<ExpansionPiece> &pending, size_t depth)
{
    const Macro &macro = define->second;
    size_t open = pending.size();
    while (open > 0 && pending[open - 1].text.empty())
        --open;
    if (open == 0 || !IsPunctuation(pending[open - 1], '('))
        return false;
    // The arguments, split at the commas outside brackets, through the ")"
    // that closes the list (pending holds the next piece last).
    std::vector<std::vector<ExpansionPiece>> args(1);
    size_t close = kNone;
    int nesting = 0;
    for (size_t i = open - 1; i-- > 0 && !failed_;) {
        const ExpansionPiece &p = pending[i];
        Charge(1);
        if (nesting == 0 && IsPunctuation(p, ')')) {
            close = i;
            break;
        }
        if (nesting == 0 && IsPunctuation(p, ',')) {
            args.emplace_back();
            continue;
        }
        if (IsPunctuation(p, '(') || IsPunctuation(p, '[') || IsPunctuation(p, '{'))
            ++nesting;
        else if (nesting > 0 && (IsPunctuation(p, ')') || IsPunctuation(p, ']') || IsPunctuation(p, '}')))
            --nesting;
        args.back().push_back(p);
    }
    if (failed_)
        return true;
    const std::string &called = define->first;
    if (close == kNone) {
        problems_.push_back({PP_MACRO_ARGUMENTS, UseOf(name), called + ": no ')' closes them"});
        name.wrongUse = true;
        return false;
    }
    if (macro.params.empty() && args.size() == 1 &&
        std::all_of(args[0].begin(), args[0].end(), [](const ExpansionPiece &p) { return p.text.empty(); }))
        args.clear();
    if (args.size() != macro.params.size()) {
        problems_.push_back({PP_MACRO_ARGUMENTS, UseOf(name),
                             called + ": " + std::to_string(args.size()) + " given, it takes " +
                                 std::to_string(macro.params.size())});
        name.wrongUse = true;
        return false;
    }
    const int hide = hide_.With(hide_.Intersection(name.hide, pending[close].hide), &called);
    pending.resize(close);

    std::vector<ExpansionPiece> body, replacement;
    Read(macro.text, kNone, body);
    std::vector<std::optional<std::vector<ExpansionPiece>>> expanded(args.size());
    for (const ExpansionPiece &b : body) {
        auto param = b.word ? std::find(macro.params.begin(), macro.params.end(), b.text) : macro.params.end();
        if (param == macro.params.end()) {
            replacement.push_back(b);
            continue;
        }
        std::optional<std::vector<ExpansionPiece>> &arg = expanded[static_cast<size_t>(param - macro.params.begin())];
        if (!arg) {
            if (depth + 1 >= kMostNesting) {
                Fail("arguments nested more than " + std::to_string(kMostNesting) + " deep");
                return true;
            }
            std::vector<ExpansionPiece> &written = args[static_cast<size_t>(param - macro.params.begin())];
            if (!written.empty()) {
                written[0].lead = {};
                written[0].leadFrom = kNone;
            }
            arg = Expand(std::move(written), depth + 1);
            if (failed_)
                return true;
        }
        if (!b.lead.empty()) {
            ExpansionPiece blanks;
            blanks.lead = b.lead;
            replacement.push_back(blanks);
        }
        replacement.insert(replacement.end(), arg->begin(), arg->end());
    }
    Push(name, replacement, hide, pending);
    return true;
}

std::vector<ExpansionPiece> Expander::Expand(std::vector<ExpansionPiece> pending, size_t depth)
{
    std::reverse(pending.begin(), pending.end());  // the next piece last
    std::vector<ExpansionPiece> out;
    out.reserve(pending.size());
    while (!pending.empty() && !failed_) {
        ExpansionPiece p = pending.back();
        pending.pop_back();
        const std::optional<Define> define = Replaceable(p);
        if (define && depth == 0)
            lineUse_ = UseOf(p);
        if (!define) {
            out.push_back(p);
        } else if ((*define)->second.withParams) {
            if (!ExpandCall(p, *define, pending, depth))
                out.push_back(p);
        } else {
            std::vector<ExpansionPiece> replacement;
            Read((*define)->second.text, kNone, replacement);
            Push(p, replacement, hide_.With(p.hide, &(*define)->first), pending);
        }
    }
    return out;
}

// Whether a word of the line names a define: most lines hold none.
bool NamesADefine(std::string_view text, const DefineTable &defines)
{
    TokenReader reader(text, 1);
    TokenKind before = TokenKind::End;
    for (Token t = reader.Next(); t.kind != TokenKind::End; before = t.kind, t = reader.Next())
        if (t.kind == TokenKind::Name && (before != TokenKind::Number || t.blanksBefore) && defines.count(t.text))
            return true;
    return false;
}

// Text from the line keeps its origin; the rest points at its use.
void Append(LineText &out, const LineText &line, std::string_view text, size_t from, size_t use)
{
    if (text.empty())
        return;
    out.text.append(text);
    if (from != kNone) {
        out.origin.insert(out.origin.end(), line.origin.begin() + static_cast<long>(from),
                          line.origin.begin() + static_cast<long>(from + text.size()));
        return;
    }
    Origin at = use < line.origin.size() ? line.origin[use] : Origin{0, 0, true};
    at.fixed = true;
    out.origin.insert(out.origin.end(), text.size(), at);
}

}  // namespace

std::vector<ExpansionError> ExpandDefines(LineText &line, const DefineTable &defines)
{
    if (defines.empty() || !NamesADefine(line.text, defines))
        return {};
    Expander expander(defines, line.text);
    std::vector<ExpansionPiece> pieces;
    Read(line.text, 0, pieces);
    pieces = expander.Expand(std::move(pieces), 0);

    auto origin = [&](size_t use) { return use < line.origin.size() ? line.origin[use] : Origin{0, 0, true}; };
    if (expander.Failed()) {
        const Problem &p = expander.Failure();
        return {{p.code, origin(p.use), p.insert}};
    }
    std::vector<ExpansionError> errors;
    for (const Problem &p : expander.Problems())
        errors.push_back({p.code, origin(p.use), p.insert});
    if (!expander.Changed())
        return errors;
    LineText out;
    out.text.reserve(line.text.size());
    out.origin.reserve(line.text.size());
    for (const ExpansionPiece &p : pieces) {
        Append(out, line, p.lead, p.leadFrom, p.use);
        Append(out, line, p.text, p.from, p.use);
    }
    line = std::move(out);
    return errors;
}

}  // namespace pp
