#include "rule_source.h"

#include <cctype>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzzing {
namespace {

// The words of patterns and statements: most long enough to be
// abbreviated, some the light preprocessor's commands and the standard
// header's.
constexpr std::string_view kWords[] = {
    "SHOW", "REPLACE", "WITH", "TITLE", "INDEX", "ALIAS", "COLOR", "PICTURE", "DEFAULT", "ON",   "OFF",
    "TO",   "FOR",     "NEW",  "ALL",   "SAY",   "GET",   "CALC",  "MOVE",    "LIST",    "WHILE", "FIELDS",
    "DO",   "NEXT",    "TEXT", "SKIP",  "USE",   "SET",   "CLEAR", "ENDTEXT", "NIL",     "EXCLUSIVE",
};
// Punctuation and operators, as a pattern or a result writes them; the
// escaped ones are the marker characters written as they are.
constexpr std::string_view kSymbols[] = {
    ",",  "(",  ")",  "=",  ":=", "+", "-",  "*",   "/",      "==",  "->", "@",  "!",  ":",  "{",  "}",
    "?",  "??", "&",  "%",  "$",  ">", "<=", "|",   ".AND.",  ".OR.", "::", "++", "#",  "^",  "\\[", "\\]",
    "\\<", "\\>", "\\\\",
};
// What a pattern may begin with besides a word.
constexpr std::string_view kFirstSymbols[] = {"@", "!", "?", "??", "::", "->", "=", "+", "&", "\\[", "\\<"};
constexpr std::string_view kMarkerNames[] = {"a", "b", "c", "x", "lst", "v", "Key", "n1", "w_2"};
// Pieces of results written as they are.
constexpr std::string_view kResultText[] = {
    "Out(", "f(",  ")", ",",    ", ",    ":=",      "x",    "1",  "\"s\"", "'<a>'", "[b]", "{", "}", "+",
    "NIL",  ".T.", "(", "_FIELD->", "&m", "\\;",  "\\<a>", "\\[", "\\]",  "//",    "&&",  "*", "/* c */", "#",
};
constexpr std::string_view kExpressions[] = {
    "x",      "1",        "x + 1",  "f(a, b)", "a[1]", "{1, 2}",  "\"s\"", "'s'", "(a + b)", "&m", "&(m)",
    ".T.",    "-y",       "{|a| a + 1}", "o:m(1)", "NIL", "a->b", "[s]",  "x := 2", "!z", "1.5e3", "0x1F",
    "\"a;b\"", "'//'", "[/*]", "a++",  "@x", "f(,)",
};
constexpr std::string_view kCommentEnds[] = {" // note", " && note", " /* note */", " /* a ; */ "};
constexpr std::string_view kConditions[] = {
    "1", "0", "defined(NAME1)", "NAME2 > 1", ".NOT. defined NAME1", "NAME1 == 1 .AND. 2 # 3", "(1", "\"a\" = \"a\"",
};
constexpr std::string_view kDefines[] = {
    "#define NAME1 1",          "#define NAME2 SHOW x",     "#define NAME3(p, q) p + q",
    "#define F2(p) Out(p)",     "#define NAME4(p) NAME4(p)", "#define SAY2 SAY",
    "#undef NAME1",             "#define ABC(p,p2) p ; p2", "#define EMPTY",
};

template <size_t N>
std::string_view Pick(Choices &c, const std::string_view (&table)[N])
{
    return table[c.Below(N)];
}

// A word in mixed case.
std::string Cased(Choices &c, std::string_view word)
{
    std::string s(word);
    const uint8_t cases = c.Byte();
    for (size_t i = 0; i < s.size(); ++i)
        if ((cases >> (i % 8)) & 1)
            s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    return s;
}

// A word as a statement may write it: in mixed case, and maybe cut to
// four letters or more.
std::string Spelled(Choices &c, std::string_view word)
{
    std::string s(word);
    if (s.size() > 4 && c.OneIn(3))
        s.resize(4 + c.Below(s.size() - 3));
    return Cased(c, s);
}

std::string Unescaped(std::string_view symbol)
{
    return symbol.size() == 2 && symbol[0] == '\\' ? std::string(symbol.substr(1)) : std::string(symbol);
}

// A pattern's item, as much of it as a statement for it needs.
struct Item {
    enum Kind { Word, Symbol, Regular, List, Restricted, Wild, Extended, Clause } kind;
    std::string text;                // Word, Symbol: as the pattern writes it; a marker: its name
    std::vector<std::string> words;  // Restricted
    std::vector<Item> body;          // Clause
};

struct Marker {
    std::string name;
    bool optional;
};

struct RuleMade {
    std::string form;  // "command", "xtranslate" ...
    std::vector<Item> pattern;
    std::string patternText;
    bool translation;
};

class Generator {
public:
    Generator(Choices &c, RuleSourceFocus focus, size_t maxSize) : c_(c), focus_(focus), maxSize_(maxSize) {}

    std::string Source()
    {
        while (!c_.Empty() && out_.size() < maxSize_) {
            switch (c_.Below(16)) {
            case 0: case 1: case 2: case 3:
                if (rules_.size() < 16)
                    RuleLine();
                break;
            case 4:
                if (!rules_.empty())
                    RemovalLine();
                break;
            case 5:
                out_ += Pick(c_, kDefines);
                out_ += '\n';
                break;
            case 6:
                ConditionalLine();
                break;
            case 7:
                out_ += c_.OneIn(2) ? "* a comment line\n" : "NOTE a note\n";
                break;
            default:
                StatementLine();
                break;
            }
        }
        while (open_-- > 0)
            out_ += "#endif\n";
        return std::move(out_);
    }

private:
    std::string MarkerName()
    {
        // A fresh name mostly; now and then one the pattern has already.
        std::string name(Pick(c_, kMarkerNames));
        if (!c_.OneIn(12))
            name += std::to_string(markers_.size());
        return name;
    }

    // Half of the markers are of the kind the input favours.
    size_t MatchKind() { return c_.OneIn(2) ? focus_.matchMarker % 5 : c_.Below(5); }
    size_t ResultKind() { return c_.OneIn(2) ? focus_.resultMarker % 6 : c_.Below(6); }

    Item MatchMarker(bool optional, std::string &text)
    {
        Item m{Item::Regular, MarkerName(), {}, {}};
        markers_.push_back({m.text, optional});
        switch (MatchKind()) {
        case 0:
            text += "<" + m.text + ">";
            break;
        case 1:
            m.kind = Item::List;
            text += "<" + m.text + ",...>";
            break;
        case 2: {
            m.kind = Item::Restricted;
            text += "<" + m.text + ":";
            for (size_t k = 0, n = 1 + c_.Below(3); k < n; ++k) {
                std::string w = c_.OneIn(6) ? "&" : std::string(Pick(c_, kWords));
                text += (k ? ", " : " ") + w;
                m.words.push_back(w);
            }
            text += ">";
            break;
        }
        case 3:
            m.kind = Item::Wild;
            text += "<*" + m.text + "*>";
            break;
        default:
            m.kind = Item::Extended;
            text += "<(" + m.text + ")>";
            break;
        }
        return m;
    }

    // A directive goes on on the next line after a ";" at a line's end.
    void Gap(std::string &text)
    {
        text += c_.OneIn(12) ? " ;\n    " : " ";
    }

    void PatternItems(std::vector<Item> &items, std::string &text, int depth, bool optional, size_t most)
    {
        // A clause holds something, but for now and then.
        const size_t n = depth == 0 || c_.OneIn(16) ? c_.Below(most + 1) : 1 + c_.Below(most);
        for (size_t k = 0; k < n; ++k) {
            Gap(text);
            switch (c_.Below(10)) {
            case 0: case 1: case 2: {
                std::string_view w = Pick(c_, kWords);
                items.push_back({Item::Word, std::string(w), {}, {}});
                text += c_.OneIn(4) ? Spelled(c_, w) : std::string(w);
                break;
            }
            case 3: case 4: {
                std::string_view s = Pick(c_, kSymbols);
                items.push_back({Item::Symbol, std::string(s), {}, {}});
                text += s;
                break;
            }
            case 5: case 6: case 7:
                items.push_back(MatchMarker(optional, text));
                break;
            default:
                if (depth >= 3)
                    break;
                Item clause{Item::Clause, "", {}, {}};
                text += "[";
                PatternItems(clause.body, text, depth + 1, true, 3);
                text += c_.OneIn(16) ? "" : " ]";  // now and then left open
                items.push_back(std::move(clause));
                break;
            }
        }
    }

    // A pattern's items written as a result (the rule then matches what it
    // makes).
    static void AsResult(const std::vector<Item> &items, std::string &text)
    {
        for (const Item &i : items) {
            switch (i.kind) {
            case Item::Word: case Item::Symbol:
                text += " " + i.text;
                break;
            case Item::Clause: {
                std::string body;
                AsResult(i.body, body);
                text += body.find('<') != std::string::npos ? " [" + body + " ]" : body;
                break;
            }
            default:
                text += " <" + i.text + ">";
                break;
            }
        }
    }

    // A result marker; for a result clause, mostly one of a marker of an
    // optional clause.
    std::string ResultMarker(bool forClause)
    {
        std::vector<const Marker *> named;
        for (const Marker &m : markers_)
            if (m.optional || !forClause || c_.OneIn(4))
                named.push_back(&m);
        if (named.empty())
            for (const Marker &m : markers_)
                named.push_back(&m);
        // Now and then a name no match marker has.
        const std::string name =
            named.empty() || c_.OneIn(64) ? std::string("nowhere") : named[c_.Below(named.size())]->name;
        switch (ResultKind()) {
        case 0: return "<" + name + ">";
        case 1: return "#<" + name + ">";
        case 2: return "<\"" + name + "\">";
        case 3: return "<(" + name + ")>";
        case 4: return "<{" + name + "}>";
        default: return "<." + name + ".>";
        }
    }

    void ResultItems(std::string &text, int depth, size_t most, const RuleMade &rule)
    {
        for (size_t k = 0, n = c_.Below(most + 1); k < n; ++k) {
            Gap(text);
            switch (c_.Below(12)) {
            case 0: case 1: case 2: case 3:
                text += Pick(c_, kResultText);
                break;
            case 4:
                text += Pick(c_, kWords);
                break;
            case 5: case 6: case 7: case 8:
                if (markers_.empty() && !c_.OneIn(32))
                    text += Pick(c_, kResultText);
                else
                    text += ResultMarker(false);
                break;
            case 9:
                text += c_.OneIn(2) ? ";" : "; ";
                break;
            case 10:
                text += Pick(c_, kSymbols);
                break;
            default:
                if (depth >= 3 || markers_.empty())
                    break;
                text += "[";
                // A clause names a marker of an optional clause, mostly.
                const std::string marked = ResultMarker(true);
                text += " " + marked;
                ResultItems(text, depth + 1, 3, rule);
                text += " ]";
                break;
            }
        }
    }

    void RuleLine()
    {
        static constexpr std::string_view kForms[] = {"command", "xcommand", "translate", "xtranslate"};
        RuleMade rule;
        rule.form = kForms[c_.Below(4)];
        rule.translation = rule.form.find("translate") != std::string::npos;
        markers_.clear();
        std::string text = "#";
        if (c_.OneIn(8))
            text += " ";
        // The directive's name in any case, now and then cut short.
        text += c_.OneIn(16) ? Spelled(c_, rule.form) : Cased(c_, rule.form);
        text += " ";
        const size_t first = c_.Below(16);
        if (first < 12) {
            std::string_view w = Pick(c_, kWords);
            rule.pattern.push_back({Item::Word, std::string(w), {}, {}});
            text += w;
        } else if (first < 15) {
            std::string_view s = Pick(c_, kFirstSymbols);
            rule.pattern.push_back({Item::Symbol, std::string(s), {}, {}});
            text += s;
        }  // else a pattern that begins with a marker: an error
        PatternItems(rule.pattern, text, 0, false, 5);
        rule.patternText = text.substr(text.find(' ', 2) + 1);
        text += c_.OneIn(24) ? " " : " =>";  // now and then no arrow
        std::string result;
        ResultItems(result, 0, 8, rule);
        // Now and then a rule that matches what it makes (which the
        // rewriting's bounds stop, at some cost: not too often).
        if (c_.OneIn(12)) {
            AsResult(rule.pattern, result);
            ResultItems(result, 0, 2, rule);
        }
        text += result;
        out_ += text + "\n";
        rules_.push_back(std::move(rule));
    }

    void RemovalLine()
    {
        const RuleMade &rule = rules_[c_.Below(rules_.size())];
        // The form that removes it (#xtranslate: #xuntranslate), or now and
        // then another.
        const bool x = rule.form[0] == 'x';
        const std::string base = x ? rule.form.substr(1) : rule.form;
        out_ += "#" + std::string(x != c_.OneIn(8) ? "x" : "") + "un" + base + " " + rule.patternText + "\n";
    }

    void ConditionalLine()
    {
        if (open_ > 0 && c_.OneIn(2)) {
            static constexpr std::string_view kMiddles[] = {"#else", "#elif NAME2", "#endif", "#endif"};
            std::string_view m = Pick(c_, kMiddles);
            out_ += std::string(m) + "\n";
            if (m == "#endif")
                --open_;
            return;
        }
        static constexpr std::string_view kOpens[] = {"#if ", "#ifdef NAME1", "#ifndef NAME3", "#elif 1"};
        std::string_view o = Pick(c_, kOpens);
        out_ += o;
        if (o == "#if ")
            out_ += Pick(c_, kConditions);
        out_ += "\n";
        if (o != "#elif 1" && open_ < 8)
            ++open_;
    }

    std::string Expression()
    {
        std::string e(Pick(c_, kExpressions));
        if (c_.OneIn(4))
            e += " + " + std::string(Pick(c_, kExpressions));
        return e;
    }

    // Input for a pattern's items: what each marker takes, clauses taken
    // or left, once or twice, sometimes a token left out or one too many.
    void Input(const std::vector<Item> &items, std::string &text)
    {
        for (const Item &i : items) {
            if (c_.OneIn(24))
                continue;
            text += c_.OneIn(6) ? "" : " ";
            switch (i.kind) {
            case Item::Word:
                text += Spelled(c_, i.text);
                break;
            case Item::Symbol:
                text += Unescaped(i.text);
                break;
            case Item::Regular:
                text += Expression();
                break;
            case Item::List:
                for (size_t k = 0, n = c_.Below(4); k < n; ++k)
                    text += (k ? ", " : "") + (c_.OneIn(5) ? std::string() : Expression());
                break;
            case Item::Restricted:
                if (!i.words.empty() && !c_.OneIn(5)) {
                    const std::string &w = i.words[c_.Below(i.words.size())];
                    text += w == "&" ? (c_.OneIn(2) ? "&m" : "&(m)") : Spelled(c_, w);
                } else {
                    text += Pick(c_, kWords);
                }
                break;
            case Item::Wild:
                for (size_t k = 0, n = c_.Below(3); k < n; ++k)
                    text += " " + (c_.OneIn(2) ? Expression() : std::string(Pick(c_, kWords)));
                break;
            case Item::Extended: {
                static constexpr std::string_view kExtended[] = {
                    "customer", "\"cust.dbf\"", "(cDir + cFile)", "data\\cust.dbf", "&cFile", "a.b", "'x'", ""};
                text += Pick(c_, kExtended);
                break;
            }
            case Item::Clause:
                for (size_t k = 0, n = c_.Below(3); k < n; ++k)
                    Input(i.body, text);
                break;
            }
        }
        if (c_.OneIn(12))
            text += " " + std::string(Pick(c_, kSymbols));
    }

    std::string Statement()
    {
        std::string s;
        if (!rules_.empty() && !c_.OneIn(4)) {
            const RuleMade &rule = rules_[c_.Below(rules_.size())];
            if (rule.translation && c_.OneIn(2))
                s += "x := ";
            Input(rule.pattern, s);
            if (rule.translation && c_.OneIn(3))
                s += " + " + Expression();
            return s;
        }
        for (size_t k = 0, n = 1 + c_.Below(4); k < n; ++k) {
            if (c_.OneIn(2))
                s += Spelled(c_, Pick(c_, kWords));
            else
                s += Expression();
            s += " ";
        }
        return s;
    }

    void StatementLine()
    {
        std::string line(c_.Below(3), ' ');
        for (size_t k = 0, n = 1 + c_.Below(3); k < n; ++k) {
            if (k)
                line += c_.OneIn(3) ? " ;\n  " : "; ";  // the next statement, or the line goes on
            line += Statement();
        }
        if (c_.OneIn(6))
            line += Pick(c_, kCommentEnds);
        out_ += line + "\n";
    }

    Choices &c_;
    RuleSourceFocus focus_;
    size_t maxSize_;
    std::string out_;
    std::vector<RuleMade> rules_;
    std::vector<Marker> markers_;  // of the rule being made
    int open_ = 0;                 // conditionals open
};

}  // namespace

std::string RuleSource(Choices &choices, RuleSourceFocus focus, size_t maxSize)
{
    return Generator(choices, focus, maxSize).Source();
}

}  // namespace fuzzing
