// The rules in force, by the key of their first token.
#include "rule_set.h"

#include <algorithm>
#include <cstring>

#include "char_class.h"

namespace pp {
namespace {

constexpr TokenKey kWordTag = TokenKey{1} << 63;
// A word is found by its first 16 letters at most; a longer one is told
// from the others that begin so by the match itself.
constexpr size_t kKeyLetters = 16;
constexpr size_t kShortestAbbreviation = 4;

inline char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline TokenKey Mix(uint64_t hash, size_t letters) { return ((hash ^ letters) * 0x9E3779B97F4A7C15ULL) | kWordTag; }

// The key of a word, from its first letters in upper case; calls
// prefix(key) for each key of its beginnings of `from` letters on.
template <typename Prefix>
TokenKey WordKeys(std::string_view word, size_t from, Prefix prefix)
{
    const size_t n = std::min(word.size(), kKeyLetters);
    uint64_t hash = 1469598103934665603ULL;
    for (size_t i = 0; i < n; ++i) {
        hash = (hash ^ static_cast<unsigned char>(UpperChar(word[i]))) * 1099511628211ULL;
        if (i + 1 >= from && i + 1 < n)
            prefix(Mix(hash, i + 1));
    }
    return Mix(hash, n);
}

inline TokenKey WordKey(std::string_view word)
{
    return WordKeys(word, kKeyLetters + 1, [](TokenKey) {});
}

// The filter's slot for a word: from its first four letters (those an
// abbreviation shares with the word), each with bit 5 off. That is upper
// case for a letter, and the same change for any other byte wherever it
// stands, so that two words the same in upper case share their slot.
inline size_t FilterSlot(std::string_view word, unsigned bits)
{
    const size_t n = std::min(word.size(), kShortestAbbreviation);
    uint32_t letters = 0;
    if (n == kShortestAbbreviation)
        std::memcpy(&letters, word.data(), kShortestAbbreviation);
    else
        for (size_t i = 0; i < n; ++i)
            letters |= uint32_t{static_cast<unsigned char>(word[i])} << (8 * i);
    const uint64_t key = (uint64_t{letters & 0xDFDFDFDFu} << 8) | n;
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> (64 - bits));
}

// The pair slot of a word's first two characters (bits 0 to 4 of each,
// the same for a letter in either case); a one-letter word has every
// slot of its letter.
inline size_t PairSlot(char first, char second)
{
    return (static_cast<size_t>(first & 0x1F) << 5) | static_cast<size_t>(second & 0x1F);
}

TokenKey KeyOf(TokenKind kind, std::string_view text)
{
    if (kind == TokenKind::Name)
        return WordKey(text);
    // Any other token: short ones by their characters (dotted words in
    // upper case), longer ones by a hash of them; a collision costs only a
    // match that fails.
    TokenKey key = 0;
    if (text.size() <= 7) {
        key = text.size();
        const bool dotted = !text.empty() && text[0] == '.';
        for (size_t i = 0; i < text.size(); ++i)
            key |= TokenKey{static_cast<unsigned char>(dotted ? UpperChar(text[i]) : text[i])} << (8 * (i + 1));
        return key;
    }
    key = 1469598103934665603ULL;
    for (char c : text)
        key = (key ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return (key & ~kWordTag) | 8;
}

// The keys a rule is found by: its first token's; for a word of a form
// that takes abbreviations, those of its beginnings of four letters on
// too.
template <typename Visit>
void ForEachKey(const Rule &rule, Visit visit)
{
    const Literal &first = rule.pattern.front().literal;
    if (first.kind != TokenKind::Name) {
        visit(KeyOf(first.kind, first.text));
        return;
    }
    visit(WordKeys(first.text, rule.wholeWords ? kKeyLetters + 1 : kShortestAbbreviation, visit));
}

// Whether a pattern may match its first word alone: what follows it may
// match nothing (an optional clause, <*id*>, <id,...>).
bool MayMatchOneWord(const Rule &rule)
{
    return std::all_of(rule.pattern.begin() + 1, rule.pattern.end(), [](const PatternItem &item) {
        return item.kind == MatchKind::Clause || item.kind == MatchKind::Wild || item.kind == MatchKind::List;
    });
}

}  // namespace

const std::vector<const Rule *> *RuleSet::Find(const Index &index, const Filter &filter, TokenKind kind,
                                               std::string_view text) const
{
    if (index.empty() || text.empty())
        return nullptr;
    if (kind == TokenKind::Name ? !filter.words[FilterSlot(text, filter.bits)]
                                : !filter.firstChars[static_cast<unsigned char>(text[0])])
        return nullptr;
    auto it = index.find(KeyOf(kind, text));
    return it == index.end() ? nullptr : &it->second;
}

void RuleSet::Count(const Rule &rule, int by)
{
    Filter &filter = rule.kind == RuleKind::Command ? commandFilter_ : translationFilter_;
    filter.rules += static_cast<size_t>(by);
    const Literal &first = rule.pattern.front().literal;
    if (first.kind != TokenKind::Name) {
        filter.firstChars[static_cast<unsigned char>(first.text[0])] += static_cast<uint32_t>(by);
        return;
    }
    if (first.text.size() >= 2)
        filter.pairs[PairSlot(first.text[0], first.text[1])] += static_cast<uint32_t>(by);
    else
        for (char second = 0; second < 32; ++second)
            filter.pairs[PairSlot(first.text[0], second)] += static_cast<uint32_t>(by);
    filter.words[FilterSlot(first.text, filter.bits)] += static_cast<uint32_t>(by);
    filter.wordRules += static_cast<size_t>(by);
    if (filter.wordRules * 8 <= filter.words.size())
        return;
    // Too full to tell much: twice the size, counted afresh.
    ++filter.bits;
    filter.words.assign(size_t{1} << filter.bits, 0);
    for (const std::shared_ptr<const Rule> &r : rules_) {
        const Literal &word = r->pattern.front().literal;
        if (r->kind == rule.kind && word.kind == TokenKind::Name)
            ++filter.words[FilterSlot(word.text, filter.bits)];
    }
}

void RuleSet::Add(std::unique_ptr<Rule> rule)
{
    Index &index = rule->kind == RuleKind::Command ? commands_ : translations_;
    const Rule *added = rule.get();
    ForEachKey(*added, [&](TokenKey key) { index[key].push_back(added); });
    rules_.push_back(std::shared_ptr<const Rule>(std::move(rule)));
    ++count_;
    Count(*added, 1);
}

bool RuleSet::Remove(RuleKind kind, bool wholeWords, const std::vector<PatternItem> &pattern)
{
    if (pattern.empty() || pattern.front().kind != MatchKind::Literal)
        return false;
    const Literal &first = pattern.front().literal;
    const std::vector<const Rule *> *candidates =
        kind == RuleKind::Command ? CommandsFor(first.kind, first.text) : TranslationsFor(first.kind, first.text);
    if (!candidates)
        return false;
    const Rule *found = nullptr;
    for (size_t i = candidates->size(); i-- > 0 && !found;) {
        const Rule *r = (*candidates)[i];
        if (r->kind == kind && r->wholeWords == wholeWords && SamePattern(r->pattern, pattern))
            found = r;
    }
    if (!found)
        return false;
    Index &index = kind == RuleKind::Command ? commands_ : translations_;
    ForEachKey(*found, [&](TokenKey key) {
        auto it = index.find(key);
        std::vector<const Rule *> &rules = it->second;
        rules.erase(std::find(rules.begin(), rules.end(), found));
        if (rules.empty())
            index.erase(it);
    });
    Count(*found, -1);
    --count_;
    rules_.erase(std::find_if(rules_.begin(), rules_.end(),
                              [found](const std::shared_ptr<const Rule> &p) { return p.get() == found; }));
    return true;
}

bool RuleSet::AnyTokenPasses(const Filter &filter, std::string_view line)
{
    const size_t n = line.size();
    for (size_t i = 0; i < n;) {
        const char c = line[i];
        if (lyntext::IsNameStart(c)) {
            const size_t start = i;
            while (i < n && lyntext::IsNameChar(line[i]))
                ++i;
            if (filter.words[FilterSlot(line.substr(start, i - start), filter.bits)])
                return true;
            continue;
        }
        if (filter.firstChars[static_cast<unsigned char>(c)])
            return true;
        ++i;
    }
    return false;
}

bool RuleSet::MayApplyTo(std::string_view line, const LineFacts &facts, bool *wordAlone) const
{
    if (translationFilter_.rules && AnyTokenPasses(translationFilter_, line))
        return true;
    if (!commandFilter_.rules || facts.trimmed.empty())
        return false;
    // A statement starts after a ";" as well: then every token counts.
    if (facts.semicolon)
        return AnyTokenPasses(commandFilter_, line);
    // Otherwise only the first token: a word is looked up as the rewriting
    // looks it up, anything else by its first character.
    const std::string_view trimmed = facts.trimmed;
    if (!lyntext::IsNameStart(trimmed[0]))
        return commandFilter_.firstChars[static_cast<unsigned char>(trimmed[0])] != 0;
    if (!commandFilter_.pairs[PairSlot(trimmed[0], trimmed.size() > 1 ? trimmed[1] : ' ')])
        return false;
    const std::string_view word = FirstWord(trimmed);
    const std::vector<const Rule *> *rules = CommandsFor(TokenKind::Name, word);
    if (!rules)
        return false;
    if (word.size() < facts.trimmed.size())
        return true;
    // The word alone (a bare NEXT): only a rule that needs nothing after it.
    if (std::any_of(rules->begin(), rules->end(), [](const Rule *r) { return MayMatchOneWord(*r); }))
        return true;
    if (wordAlone)
        *wordAlone = true;
    return false;
}

}  // namespace pp
