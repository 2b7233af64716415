// Patterns: parsed into a small tree, then built into Thompson fragments.
//
//   "text"      the characters exactly        i"text"   letters in any case
//   [a-z_]      a set, [^...] its complement  .         any byte but a line feed
//   {name}      a named pattern               \n \t \xNN \c   one character
//   ( )  |      grouping, alternatives
//   * + ?       repetition                    {m} {m,} {m,n}  counted repetition
//
// Blanks between the parts of a pattern are ignored. Byte 0 never belongs to
// a set: the matcher reserves it for its end sentinel.
#include <cctype>
#include <memory>

#include "lexgen.h"

namespace lexgen {
namespace {

// Declared ahead because Node holds pointers to its own kind. Each node owns its parts, and the
// tree keeps no reference to the pattern text.
struct Node;
using NodePtr = std::unique_ptr<Node>;

// Literals need no kind of their own: they become a Cat of one-byte Sets. Empty matches just the
// empty string.
enum class Kind { Empty, Set, Cat, Alt, Repeat };

struct Node {
    Kind kind = Kind::Empty;
    CharSet set;                 // Set
    std::vector<NodePtr> parts;  // Cat, Alt; Repeat: one part
    int min = 0, max = -1;       // Repeat: -1 unbounded
};

// All Set nodes are made here, so clearing bit 0 once covers complements, "." and \x00 alike. A
// set left with no bytes matches nothing, unlike Empty.
NodePtr MakeSet(const CharSet &s)
{
    auto n = std::make_unique<Node>();
    n->kind = Kind::Set;
    n->set = s;
    n->set.reset(0);
    return n;
}

// Collapses trivial lists: a single part is returned as it is, and no parts at all give Empty
// whatever the kind. So "a" yields a bare Set, and () yields Empty.
NodePtr MakeList(Kind kind, std::vector<NodePtr> parts)
{
    if (parts.size() == 1)
        return std::move(parts[0]);
    auto n = std::make_unique<Node>();
    n->kind = parts.empty() ? Kind::Empty : kind;
    n->parts = std::move(parts);
    return n;
}

// Recursive descent over one cursor, at_: Alternatives calls Sequence, which calls Atom and wraps
// the result in Repeated; a group in Atom goes back to Alternatives. Errors don't unwind by
// themselves: Fail clears ok_, the loops stop on it, and the placeholder nodes returned meanwhile
// are dropped by ParseAll.
class Parser {
public:
    Parser(const std::string &text, const std::map<std::string, std::string> &defs, int depth)
        : text_(text), defs_(defs), depth_(depth)
    {
    }

    NodePtr ParseAll(std::string &error)
    {
        NodePtr n = Alternatives();
        Blanks();
        // Text can be left over here because Sequence stops at a ")" that no group opened.
        if (ok_ && at_ < text_.size())
            Fail("unexpected '" + std::string(1, text_[at_]) + "'");
        if (!ok_)
            error = error_;
        return ok_ ? std::move(n) : nullptr;
    }

private:
    bool More() const { return at_ < text_.size(); }
    // At the end this gives '\0', so comparisons with a particular character need no bounds check.
    // After a failure at_ may lie beyond the end, which More() also reports as the end.
    char Peek() const { return More() ? text_[at_] : '\0'; }
    void Blanks()
    {
        while (More() && (text_[at_] == ' ' || text_[at_] == '\t'))
            ++at_;
    }
    void Fail(const std::string &m)
    {
        // Keeps the first message alone; later failures are mostly consequences of it. Columns
        // count from 1.
        if (ok_)
            error_ = m + " at column " + std::to_string(at_ + 1) + " of: " + text_;
        ok_ = false;
    }

    NodePtr Alternatives()
    {
        std::vector<NodePtr> alts;
        // An empty side is allowed: "a"| gives an Alt of the literal and Empty.
        alts.push_back(Sequence());
        Blanks();
        while (ok_ && Peek() == '|') {
            ++at_;
            alts.push_back(Sequence());
            Blanks();
        }
        return MakeList(Kind::Alt, std::move(alts));
    }

    NodePtr Sequence()
    {
        std::vector<NodePtr> parts;
        for (;;) {
            Blanks();
            char c = Peek();
            // "|" and ")" are left unread for Alternatives and Atom to deal with. Atom either
            // moves at_ forward or fails, so the loop ends.
            if (!ok_ || !More() || c == '|' || c == ')')
                break;
            parts.push_back(Repeated(Atom()));
        }
        return MakeList(Kind::Cat, std::move(parts));
    }

    // Wraps the atom once per suffix, innermost first: "a"+? becomes an optional repeat of a
    // repeat, not a lazy match.
    NodePtr Repeated(NodePtr atom)
    {
        for (;;) {
            Blanks();
            char c = Peek();
            int min, max;
            if (c == '*')
                min = 0, max = -1;
            else if (c == '+')
                min = 1, max = -1;
            else if (c == '?')
                min = 0, max = 1;
            else if (c == '{' && at_ + 1 < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_ + 1])))
                return Repeated(Counted(std::move(atom)));
            else
                return atom;
            ++at_;
            atom = Repeat(std::move(atom), min, max);
        }
    }

    static NodePtr Repeat(NodePtr atom, int min, int max)
    {
        auto n = std::make_unique<Node>();
        n->kind = Kind::Repeat;
        n->min = min;
        n->max = max;
        n->parts.push_back(std::move(atom));
        return n;
    }

    // {3} gives min = max = 3, {2,} gives max = -1 and {2,5} gives 2 and 5; {5,2} is refused.
    // Blanks inside the braces are not skipped, so they fail too.
    NodePtr Counted(NodePtr atom)
    {
        ++at_;  // "{"
        int min = Number(), max = min;
        if (Peek() == ',') {
            ++at_;
            max = std::isdigit(static_cast<unsigned char>(Peek())) ? Number() : -1;
        }
        if (Peek() != '}' || (max >= 0 && max < min))
            Fail("bad counted repetition");
        ++at_;
        return Repeat(std::move(atom), min, max);
    }

    int Number()
    {
        int v = 0;
        // Stops taking digits once v reaches 1000, so the result is at most 9999. From 12345 it
        // reads 1234 and leaves the 5, which Counted then rejects.
        while (std::isdigit(static_cast<unsigned char>(Peek())) && v < 1000)
            v = v * 10 + (text_[at_++] - '0');
        return v;
    }

    // Called when a character is left and it is neither "|" nor ")". Bare letters are no atoms:
    // they must be quoted, escaped or in a set, and i counts as a prefix only directly before a
    // quote.
    NodePtr Atom()
    {
        char c = Peek();
        if (c == '(') {
            ++at_;
            NodePtr inner = Alternatives();
            Blanks();
            if (Peek() != ')')
                Fail("missing ')'");
            ++at_;
            return inner;
        }
        if (c == '"')
            return Literal(false);
        if (c == 'i' && at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
            ++at_;
            return Literal(true);
        }
        if (c == '[')
            return Set();
        if (c == '{')
            return Named();
        if (c == '.') {
            ++at_;
            CharSet s;
            s.set();
            s.reset('\n');
            return MakeSet(s);
        }
        if (c == '\\') {
            CharSet s;
            s.set(Escaped());
            return MakeSet(s);
        }
        // A suffix with nothing before it, such as a leading "*", ends up here as well.
        Fail("unexpected '" + std::string(1, c) + "'");
        ++at_;
        return MakeList(Kind::Cat, {});
    }

    // After a backslash: \n \t \xNN, or the character itself.
    unsigned char Escaped()
    {
        ++at_;  // backslash
        if (!More()) {
            Fail("backslash at the end");
            return 0;
        }
        char c = text_[at_++];
        if (c == 'n')
            return '\n';
        if (c == 't')
            return '\t';
        if (c == 'x') {
            int v = 0;
            for (int i = 0; i < 2; ++i) {
                char h = Peek();
                if (!std::isxdigit(static_cast<unsigned char>(h))) {
                    Fail("\\x needs two hexadecimal digits");
                    return 0;
                }
                ++at_;
                // \x41 runs 0 * 16 + 4 = 4, then 4 * 16 + 1 = 65, the letter A. Digits of either
                // case work, since tolower comes first.
                v = v * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : std::tolower(h) - 'a' + 10);
            }
            return static_cast<unsigned char>(v);
        }
        return static_cast<unsigned char>(c);
    }

    // Blanks inside the quotes count as characters, as Blanks() is not called here. An empty
    // literal becomes Empty.
    NodePtr Literal(bool anyCase)
    {
        ++at_;  // opening quote
        std::vector<NodePtr> parts;
        while (ok_ && More() && Peek() != '"') {
            unsigned char c = Peek() == '\\' ? Escaped() : static_cast<unsigned char>(text_[at_++]);
            CharSet s;
            s.set(c);
            // Tests the decoded byte, so a letter written as \x41 gets both cases too.
            if (anyCase && std::isalpha(c)) {
                s.set(static_cast<unsigned char>(std::tolower(c)));
                s.set(static_cast<unsigned char>(std::toupper(c)));
            }
            parts.push_back(MakeSet(s));
        }
        if (Peek() != '"')
            Fail("unterminated literal");
        ++at_;
        return MakeList(Kind::Cat, std::move(parts));
    }

    NodePtr Set()
    {
        ++at_;  // "["
        bool negate = Peek() == '^';
        if (negate)
            ++at_;
        CharSet s;
        bool first = true;
        // A "]" right after "[" or "[^" is a member, not the end, so []a] holds "]" and "a".
        while (ok_ && More() && (Peek() != ']' || first)) {
            first = false;
            unsigned char lo = Peek() == '\\' ? Escaped() : static_cast<unsigned char>(text_[at_++]);
            unsigned char hi = lo;
            // A "-" just before the closing "]" is an ordinary member: [a-] holds "a" and "-".
            if (Peek() == '-' && at_ + 1 < text_.size() && text_[at_ + 1] != ']') {
                ++at_;
                hi = Peek() == '\\' ? Escaped() : static_cast<unsigned char>(text_[at_++]);
            }
            if (hi < lo)
                Fail("reversed range");
            // c is an int because an unsigned char would wrap from 255 to 0 and never pass a hi of
            // 255.
            for (int c = lo; c <= hi; ++c)
                s.set(c);
        }
        if (Peek() != ']')
            Fail("unterminated set");
        ++at_;
        // Flipping sets bit 0, so it has to come before MakeSet, which clears it. A complement
        // includes the line feed unless the set lists it.
        if (negate)
            s.flip();
        return MakeSet(s);
    }

    // Parses the definition's text on its own at each use, so its alternatives stay grouped: if d
    // is "a"|"b", then {d}"c" matches ac or bc.
    NodePtr Named()
    {
        size_t close = text_.find('}', at_);
        if (close == std::string::npos) {
            Fail("unterminated name");
            return MakeList(Kind::Cat, {});
        }
        std::string name = text_.substr(at_ + 1, close - at_ - 1);
        at_ = close + 1;
        auto it = defs_.find(name);
        // The depth limit is also what stops a definition that refers to itself, directly or
        // through others.
        if (it == defs_.end() || depth_ > 32) {
            Fail(it == defs_.end() ? "unknown name " + name : "names nested too deeply");
            return MakeList(Kind::Cat, {});
        }
        std::string inner;
        NodePtr n = Parser(it->second, defs_, depth_ + 1).ParseAll(inner);
        if (!n) {
            // The inner message has the column within the definition; Fail adds the column in the
            // text that uses the name.
            Fail("in {" + name + "}: " + inner);
            return MakeList(Kind::Cat, {});
        }
        return n;
    }

    // Both are references, so the text and the definitions must outlive the parser.
    const std::string &text_;
    const std::map<std::string, std::string> &defs_;
    int depth_;
    size_t at_ = 0;
    bool ok_ = true;
    std::string error_;
};

// ---- Thompson construction ----

Fragment Build(Nfa &nfa, const Node &n);

// Start and end are the same state, a neutral beginning to which Link can attach further
// fragments.
Fragment Epsilon(Nfa &nfa)
{
    int s = nfa.Add();
    return {s, s};
}

// The edge from s to e allows zero rounds and the one from f.end back to f.start allows more. The
// new states keep these edges out of the part's own start.
Fragment Star(Nfa &nfa, const Node &part)
{
    Fragment f = Build(nfa, part);
    int s = nfa.Add(), e = nfa.Add();
    nfa.states[s].epsilon = {f.start, e};
    nfa.states[f.end].epsilon.push_back(f.start);
    nfa.states[f.end].epsilon.push_back(e);
    return {s, e};
}

// Like Star without the edge back, so the part runs at most once.
Fragment Optional(Nfa &nfa, const Node &part)
{
    Fragment f = Build(nfa, part);
    int s = nfa.Add(), e = nfa.Add();
    nfa.states[s].epsilon = {f.start, e};
    nfa.states[f.end].epsilon.push_back(e);
    return {s, e};
}

// Joins next behind whole by an epsilon edge and moves the end; whole.start stays.
void Link(Nfa &nfa, Fragment &whole, Fragment next)
{
    nfa.states[whole.end].epsilon.push_back(next.start);
    whole.end = next.end;
}

// Every call adds new states, so building the same node again gives an independent copy. States
// are addressed by index, because Add may move the vector's storage.
Fragment Build(Nfa &nfa, const Node &n)
{
    switch (n.kind) {
    case Kind::Empty:
        return Epsilon(nfa);
    case Kind::Set: {
        int s = nfa.Add(), e = nfa.Add();
        nfa.states[s].on = n.set;
        nfa.states[s].target = e;
        return {s, e};
    }
    case Kind::Cat: {
        Fragment whole = Epsilon(nfa);
        for (const NodePtr &p : n.parts)
            Link(nfa, whole, Build(nfa, *p));
        return whole;
    }
    case Kind::Alt: {
        int s = nfa.Add(), e = nfa.Add();
        for (const NodePtr &p : n.parts) {
            Fragment f = Build(nfa, *p);
            nfa.states[s].epsilon.push_back(f.start);
            nfa.states[f.end].epsilon.push_back(e);
        }
        return {s, e};
    }
    case Kind::Repeat: {
        // Expanded: min copies, then either a star or (max - min) optional copies.
        Fragment whole = Epsilon(nfa);
        // Counting needs copies, as an NFA has no counter. {2,4} gives two copies and two optional
        // ones, {2,} two copies and a star, and "+" one copy and a star. With max = -1 the last
        // loop does not run.
        for (int i = 0; i < n.min; ++i)
            Link(nfa, whole, Build(nfa, *n.parts[0]));
        if (n.max < 0)
            Link(nfa, whole, Star(nfa, *n.parts[0]));
        for (int i = n.min; i < n.max; ++i)
            Link(nfa, whole, Optional(nfa, *n.parts[0]));
        return whole;
    }
    }
    return Epsilon(nfa);
}

}  // namespace

// The whole pattern is parsed before anything is built, so a malformed one leaves nfa untouched.
// The end state accepts nothing yet; the caller sets its rule number.
bool BuildPattern(Nfa &nfa, const std::string &pattern,
                  const std::map<std::string, std::string> &defs, Fragment &out,
                  std::string &error)
{
    NodePtr tree = Parser(pattern, defs, 0).ParseAll(error);
    if (!tree)
        return false;
    out = Build(nfa, *tree);
    return true;
}

}  // namespace lexgen
