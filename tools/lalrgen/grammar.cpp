// Reading the token list and the grammar file, and the checks on the result.
#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>
#include <sstream>

#include "lalrgen.h"

namespace lalrgen {

// Turns the token list and the grammar text into an indexed Grammar, in passes that must keep
// their order. The reading pass collects names and rules as text in a Reader, since a rule may
// name a nonterminal that is defined further down. BuildSymbols then replaces names by indices:
// terminals sorted by token number, then $accept, then the nonterminals in order of their first
// rule. The passes after it work on indices alone and find nullable, unproductive, unreachable and
// unused symbols. Problems go to one error list, and ReadGrammar compares its length between
// stages so that no stage starts on bad input.
bool TermSet::Union(const TermSet &other)
{
    // The result tells fixed-point loops such as those in FollowSets whether to go round again, so
    // it must be true only when a bit was really added. Both sets must be made for the same number
    // of terminals, because the loop runs over this set's words and reads the same positions in
    // the other.
    bool grew = false;
    for (size_t i = 0; i < words_.size(); ++i) {
        const uint64_t merged = words_[i] | other.words_[i];
        grew |= merged != words_[i];
        words_[i] = merged;
    }
    return grew;
}

bool TermSet::Empty() const
{
    return std::all_of(words_.begin(), words_.end(), [](uint64_t w) { return w == 0; });
}

int TermSet::Count() const
{
    int count = 0;
    for (uint64_t w : words_) count += std::popcount(w);
    return count;
}

// A dot outside 0 to the length of the right-hand side shows no dot. For a rule "a: b c", dot 1
// gives "a: b . c" and dot 2 gives "a: b c ."; a rule without symbols gives "a: ." for dot 0 and
// "a: (empty)" for a negative dot.
std::string Grammar::RuleText(int rule, int dot) const
{
    const Rule &r = rules[rule];
    std::string text = Name(r.lhs) + ":";
    for (size_t i = 0; i < r.rhs.size(); ++i) {
        if (int(i) == dot) text += " .";
        text += " " + Name(r.rhs[i]);
    }
    if (dot == int(r.rhs.size())) text += " .";
    if (r.rhs.empty() && dot < 0) text += " (empty)";
    return text;
}

namespace {

constexpr const char *kEndName = "END_OF_INPUT";
constexpr const char *kErrorName = "error";
constexpr const char *kEmptyMark = "(empty)";
constexpr const char *kAcceptName = "$accept";

// A rule as written, before symbols get their indices.
struct RawRule {
    std::string lhs;
    std::vector<std::string> rhs;
    int line = 0;
};

// What the reader collects while going through the files.
struct Reader {
    std::string grammarName;
    // The caller's own list, held by reference, so messages are visible there at once.
    std::vector<std::string> &errors;
    std::map<std::string, int> tokenNumbers;  // name -> token number
    std::vector<std::pair<int, std::string>> tokens;  // in file order
    std::string start;
    int startLine = 0;
    std::vector<RawRule> rules;
    int nextNumber = 1;  // the number the next rule must have
    std::vector<std::pair<int, int>> noAction;  // (rule number, line) of %noaction

    void Error(const std::string &file, int line, const std::string &message)
    {
        errors.push_back(file + ":" + std::to_string(line) + ": " + message);
    }
};

// The cast matters: the character functions are undefined for negative values, which a plain char
// can hold.
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Tests only that no upper case letter occurs, so digits and underscores pass. BuildSymbols uses
// it too, to choose between the two messages for an unknown word.
bool IsLowerName(const std::string &name)
{
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
}

std::string Trim(const std::string &s)
{
    // Dropping "\r" lets files with Windows line ends read like others.
    const size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    const size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

// TOKEN(number, NAME) lines; // comments and blank lines are skipped.
void ReadTokens(Reader &reader, const std::string &text, const std::string &file)
{
    std::istringstream in(text);
    std::string raw;
    for (int line = 1; std::getline(in, raw); ++line) {
        std::string s = Trim(raw);
        if (s.empty() || s.rfind("//", 0) == 0) continue;
        int number = 0;
        char name[128] = {};
        char close = 0;
        // The width 127 leaves room for the terminating zero in name. Requiring three conversions
        // makes a missing parenthesis fail as well, and a comment may follow the parenthesis.
        if (std::sscanf(s.c_str(), "TOKEN(%d , %127[A-Za-z0-9_] %c", &number, name, &close) != 3 ||
            close != ')') {
            reader.Error(file, line, "expected TOKEN(number, NAME)");
            continue;
        }
        // Quoted characters use their character code, at most 255, as token number, so named
        // tokens have to stay above that range.
        if (number <= kErrorToken) {
            reader.Error(file, line, std::string("token ") + name + " must be numbered above 256");
            continue;
        }
        if (!reader.tokenNumbers.emplace(name, number).second) {
            reader.Error(file, line, std::string("token ") + name + " declared twice");
            continue;
        }
        reader.tokens.emplace_back(number, name);
    }
}

// Splits a grammar line into words: names, quoted characters, "(empty)",
// ':' and numbers; a '#' outside quotes starts a comment.
bool SplitWords(const std::string &s, std::vector<std::string> &words)
{
    // On false the words read so far stay in the list; ReadRules drops the whole line then.
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // The word keeps its quotes, so "[" becomes three characters and cannot be confused
            // with a name. Taking all three at once also keeps a quoted '#' from starting a
            // comment.
            if (i + 2 >= s.size() || s[i + 2] != '"') return false;
            words.push_back(s.substr(i, 3));
            i += 3;
        } else if (s.compare(i, 7, kEmptyMark) == 0) {
            words.push_back(kEmptyMark);
            i += 7;
        } else if (c == ':' || c == '%') {
            // '%' is a word of its own, so "%start" arrives as "%" and "start", which is how
            // ReadRuleLine looks for it.
            words.push_back(std::string(1, c));
            ++i;
        } else if (IsNameChar(c)) {
            // Numbers come through here too, as digits are name characters; ReadRuleLine tells
            // them apart by the first character.
            const size_t begin = i;
            while (i < s.size() && IsNameChar(s[i])) ++i;
            words.push_back(s.substr(begin, i - begin));
        } else {
            return false;
        }
    }
    return true;
}

// "%noaction N N ...": rules that have no semantic action.
void ReadNoAction(Reader &reader, const std::vector<std::string> &w, int line)
{
    // The first two words are "%" and "noaction".
    for (size_t i = 2; i < w.size(); ++i) {
        int number = 0;
        const auto [end, status] = std::from_chars(w[i].data(), w[i].data() + w[i].size(), number);
        // The whole word must be used up, so "12a" is refused, and a number too large for int
        // fails by its status. Whether the rule exists can only be checked in BuildSymbols, as the
        // directive may stand before the rules it names.
        if (status != std::errc() || end != w[i].data() + w[i].size() || number < 1) {
            reader.Error(reader.grammarName, line, "%noaction takes rule numbers, not '" + w[i] + "'");
            continue;
        }
        reader.noAction.emplace_back(number, line);
    }
}

void ReadRuleLine(Reader &reader, const std::vector<std::string> &w, int line)
{
    const std::string &file = reader.grammarName;
    // A later %start line replaces an earlier one.
    if (w.size() == 3 && w[0] == "%" && w[1] == "start") {
        reader.start = w[2];
        reader.startLine = line;
        return;
    }
    if (w.size() >= 2 && w[0] == "%" && w[1] == "noaction") {
        ReadNoAction(reader, w, line);
        return;
    }
    // The size test comes first because the others index into the words.
    if (w.size() < 3 || !std::isdigit(static_cast<unsigned char>(w[0][0])) ||
        !IsNameStart(w[1][0]) || w[2] != ":") {
        reader.Error(file, line, "expected: NUMBER lhs: symbols");
        return;
    }
    // Rules are numbered 1, 2, ... without gaps; after a wrong number the
    // count goes on from it, so that one gap gives one message.
    const int expected = reader.nextNumber;
    int number = 0;
    const auto [end, status] = std::from_chars(w[0].data(), w[0].data() + w[0].size(), number);
    const bool readable = status == std::errc() && end == w[0].data() + w[0].size();
    if (!readable || number != expected) {
        reader.Error(file, line, "rule number " + w[0] + " out of order; expected " +
                                     std::to_string(expected));
    }
    // An unreadable number such as "12a" counts as the expected one, so the following line is not
    // reported as well. After a 7 where 5 was expected, the next must be 8.
    reader.nextNumber = (readable ? number : expected) + 1;
    if (!IsLowerName(w[1])) reader.Error(file, line, "left-hand side " + w[1] + " is not lower case");
    RawRule rule{w[1], {}, line};
    // "(empty)" counts only as the sole word after the colon; next to other symbols it reaches the
    // loop and is reported there.
    const bool empty = w.size() == 4 && w[3] == kEmptyMark;
    for (size_t i = 3; i < w.size() && !empty; ++i) {
        if (w[i] == kEmptyMark || w[i] == ":" || w[i] == "%" ||
            std::isdigit(static_cast<unsigned char>(w[i][0]))) {
            reader.Error(file, line, "unexpected '" + w[i] + "' in right-hand side");
            return;
        }
        rule.rhs.push_back(w[i]);
    }
    if (!empty && rule.rhs.empty()) {
        reader.Error(file, line, "empty right-hand side must be written (empty)");
    }
    reader.rules.push_back(std::move(rule));
}

void ReadRules(Reader &reader, const std::string &text)
{
    std::istringstream in(text);
    std::string raw;
    for (int line = 1; std::getline(in, raw); ++line) {
        std::vector<std::string> words;
        if (!SplitWords(raw, words)) {
            reader.Error(reader.grammarName, line, "cannot read this line");
            continue;
        }
        if (!words.empty()) ReadRuleLine(reader, words, line);
    }
}

bool IsQuotedChar(const std::string &word) { return word.size() == 3 && word[0] == '"'; }

// Builds the symbol table and the indexed rules of the grammar.
void BuildSymbols(Reader &reader, Grammar &g)
{
    const std::string &file = reader.grammarName;
    // Terminals: END_OF_INPUT, error, the token list and the quoted characters.
    std::vector<std::pair<int, std::string>> terminals = reader.tokens;
    terminals.emplace_back(kEndToken, kEndName);
    terminals.emplace_back(kErrorToken, kErrorName);
    // The size is taken before the insertion, so the orders run 0, 1, 2 and firstLine grows in
    // step with them.
    std::map<std::string, int> lhsFirst;  // nonterminal -> order of its first rule
    std::vector<int> firstLine;           // by that order: line of the first rule
    for (const RawRule &rule : reader.rules) {
        if (lhsFirst.emplace(rule.lhs, int(lhsFirst.size())).second) firstLine.push_back(rule.line);
        for (const std::string &word : rule.rhs) {
            if (!IsQuotedChar(word)) continue;
            // Unsigned, so that characters above 127 do not get negative token numbers.
            const int code = static_cast<unsigned char>(word[1]);
            const bool known = std::any_of(terminals.begin(), terminals.end(),
                                           [&](const auto &t) { return t.second == word; });
            if (!known) {
                terminals.emplace_back(code, word);
                ++g.charTokenCount;
            }
        }
    }
    // BuildLr0Automaton and ResolveCell compare terminal indices with kEndToken, a token number,
    // so END_OF_INPUT must sort to the index equal to its number.
    std::sort(terminals.begin(), terminals.end());
    g.namedTokenCount = int(reader.tokens.size());
    g.terminalCount = int(terminals.size());

    std::map<std::string, int> index;
    for (const auto &[token, name] : terminals) {
        index[name] = int(g.symbols.size());
        g.symbols.push_back({name, token});
    }
    std::vector<std::string> nonterminals(lhsFirst.size());
    for (const auto &[name, order] : lhsFirst) nonterminals[order] = name;
    // $accept comes first among the nonterminals and so has nonterminal number 0, which FindUnused
    // starts from and CheckProductive skips.
    index[kAcceptName] = int(g.symbols.size());
    g.symbols.push_back({kAcceptName, -1});
    for (size_t n = 0; n < nonterminals.size(); ++n) {
        const std::string &name = nonterminals[n];
        // Without this the nonterminal would overwrite the token's index. The name "error" is one
        // case: it passes the lower case check but is a terminal.
        if (index.count(name)) {
            reader.Error(file, firstLine[n], "nonterminal " + name + " is also a token");
            return;
        }
        index[name] = int(g.symbols.size());
        g.symbols.push_back({name, -1});
    }

    // Without %start, the left-hand side of the first rule is the start symbol.
    if (reader.start.empty() && !reader.rules.empty()) reader.start = reader.rules[0].lhs;
    if (!lhsFirst.count(reader.start)) {
        reader.Error(file, reader.startLine, "start symbol " + reader.start + " has no rules");
        return;
    }
    // Rule 0 is the added accept rule, so that the written rule numbers, which start at 1 and have
    // no gaps by now, equal the positions in g.rules.
    g.rules.push_back({index[kAcceptName], {index[reader.start], index[kEndName]}, 0});
    for (const RawRule &raw : reader.rules) {
        Rule rule{index[raw.lhs], {}, raw.line};
        for (const std::string &word : raw.rhs) {
            const auto found = index.find(word);
            // Tested before the lookup result, since both names are in the index.
            // BuildLr0Automaton takes END_OF_INPUT after a dot as acceptance, so it may stand in
            // rule 0 alone.
            if (word == kEndName || word == kAcceptName) {
                reader.Error(file, raw.line, word + " cannot appear in a rule");
            } else if (found == index.end()) {
                reader.Error(file, raw.line, IsLowerName(word) ? "nonterminal " + word + " has no rules"
                                                               : "unknown token " + word);
            } else {
                rule.rhs.push_back(found->second);
            }
        }
        // The rule is added even after an error, to keep later positions equal to rule numbers for
        // the %noaction check below.
        g.rules.push_back(std::move(rule));
    }
    for (const auto &[number, line] : reader.noAction) {
        if (number < int(g.rules.size()))
            g.rules[number].noAction = true;
        else
            reader.Error(file, line, "%noaction names rule " + std::to_string(number) + ", which does not exist");
    }
    // Each nonterminal gets at least one rule here, as nonterminals come from left-hand sides;
    // CheckProductive reads the first one without a test.
    g.rulesOf.assign(g.NonterminalCount(), {});
    for (int r = 0; r < int(g.rules.size()); ++r) {
        g.rulesOf[g.NonterminalNumber(g.rules[r].lhs)].push_back(r);
    }
}

// Nullable nonterminals, by fixed point.
void ComputeNullable(Grammar &g)
{
    // Terminals stay false, as they are on no left-hand side. An empty right-hand side passes
    // all_of at once and starts the process: with "a: (empty)" and "b: a a", first a and then b
    // becomes nullable.
    g.nullable.assign(g.symbols.size(), false);
    for (bool changed = true; changed;) {
        changed = false;
        for (const Rule &rule : g.rules) {
            if (g.nullable[rule.lhs]) continue;
            if (std::all_of(rule.rhs.begin(), rule.rhs.end(),
                            [&](int s) { return g.nullable[s]; })) {
                g.nullable[rule.lhs] = true;
                changed = true;
            }
        }
    }
}

// Every nonterminal must derive some string of terminals.
void CheckProductive(Reader &reader, const Grammar &g)
{
    std::vector<bool> productive(g.symbols.size(), false);
    // Terminals are the starting point. A nonterminal whose only rule is "a: a b" never gets its
    // flag, because the rule waits for a itself.
    std::fill(productive.begin(), productive.begin() + g.terminalCount, true);
    for (bool changed = true; changed;) {
        changed = false;
        for (const Rule &rule : g.rules) {
            if (productive[rule.lhs]) continue;
            if (std::all_of(rule.rhs.begin(), rule.rhs.end(),
                            [&](int s) { return productive[s]; })) {
                productive[rule.lhs] = true;
                changed = true;
            }
        }
    }
    for (int a = 1; a < g.NonterminalCount(); ++a) {
        const int symbol = g.NonterminalSymbol(a);
        if (!productive[symbol]) {
            reader.Error(reader.grammarName, g.rules[g.rulesOf[a][0]].line,
                         "nonterminal " + g.Name(symbol) + " derives no terminal string");
        }
    }
}

// Unreachable nonterminals and unused tokens are reported, not rejected.
void FindUnused(Grammar &g)
{
    std::vector<bool> reached(g.symbols.size(), false);
    std::vector<int> work{g.NonterminalSymbol(0)};
    reached[work[0]] = true;
    while (!work.empty()) {
        const int a = g.NonterminalNumber(work.back());
        work.pop_back();
        for (int r : g.rulesOf[a]) {
            for (int s : g.rules[r].rhs) {
                if (reached[s]) continue;
                // Marked when queued, not when taken out, so recursive rules do not queue a
                // nonterminal twice.
                reached[s] = true;
                if (!g.IsTerminal(s)) work.push_back(s);
            }
        }
    }
    std::vector<bool> used(g.terminalCount, false);
    // Goes over all rules, reachable or not, so a token used only in an unreachable rule is not
    // listed as unused.
    for (const Rule &rule : g.rules) {
        for (int s : rule.rhs) {
            if (g.IsTerminal(s)) used[s] = true;
        }
    }
    for (int t = 0; t < g.terminalCount; ++t) {
        if (!used[t] && g.symbols[t].token != kErrorToken) g.unusedTokens.push_back(g.Name(t));
    }
    for (int s = g.terminalCount; s < int(g.symbols.size()); ++s) {
        if (!reached[s]) g.unreachable.push_back(g.Name(s));
    }
}

}  // namespace

bool ReadGrammar(const std::string &grammarText, const std::string &grammarName,
                 const std::string &tokensText, const std::string &tokensName, Grammar &grammar,
                 std::vector<std::string> &errors)
{
    // The caller's list may already hold messages, so success means no new ones rather than an
    // empty list.
    const size_t errorsBefore = errors.size();
    Reader reader{grammarName, errors, {}, {}, {}, 0, {}, 1, {}};
    ReadTokens(reader, tokensText, tokensName);
    ReadRules(reader, grammarText);
    if (reader.rules.empty()) reader.Error(grammarName, 0, "the grammar has no rules");
    if (errors.size() != errorsBefore) return false;

    // Reset only after both texts were read without errors; until then the caller's grammar is
    // untouched. A failure after this point leaves it partly or wholly filled.
    grammar = Grammar{};
    BuildSymbols(reader, grammar);
    if (errors.size() != errorsBefore) return false;
    ComputeNullable(grammar);
    CheckProductive(reader, grammar);
    FindUnused(grammar);
    return errors.size() == errorsBefore;
}

}  // namespace lalrgen
