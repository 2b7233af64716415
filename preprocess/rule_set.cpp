// The rules in force, by the key of their first token.
#include "rule_set.h"

#include <algorithm>

#include "char_class.h"

namespace pp {
namespace {

constexpr TokenKey kWordTag = TokenKey{1} << 63;
constexpr size_t kKeyLetters = 4;

inline char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A word's key: its first four characters in upper case, with their count.
inline TokenKey WordKey(std::string_view word)
{
    const size_t n = std::min(word.size(), kKeyLetters);
    TokenKey key = kWordTag | n;
    for (size_t i = 0; i < n; ++i)
        key |= TokenKey{static_cast<unsigned char>(UpperChar(word[i]))} << (8 * (i + 1));
    return key;
}

inline size_t FilterSlot(TokenKey key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> 52); }

TokenKey FirstKey(const Rule &rule)
{
    const Literal &first = rule.pattern.front().literal;
    return KeyOf(first.kind, first.text);
}

}  // namespace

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

void RuleSet::Count(const Rule &rule, int by)
{
    const Literal &first = rule.pattern.front().literal;
    if (first.kind == TokenKind::Name)
        wordFilter_[FilterSlot(FirstKey(rule))] += static_cast<uint32_t>(by);
    else
        firstChars_[static_cast<unsigned char>(first.text[0])] += static_cast<uint32_t>(by);
}

void RuleSet::Add(std::unique_ptr<Rule> rule)
{
    Index &index = rule->kind == RuleKind::Command ? commands_ : translations_;
    index[FirstKey(*rule)].push_back(rule.get());
    Count(*rule, 1);
    ++count_;
    rules_.push_back(std::move(rule));
}

bool RuleSet::Remove(RuleKind kind, bool wholeWords, const std::vector<PatternItem> &pattern)
{
    if (pattern.empty() || pattern.front().kind != MatchKind::Literal)
        return false;
    Index &index = kind == RuleKind::Command ? commands_ : translations_;
    const Literal &first = pattern.front().literal;
    auto it = index.find(KeyOf(first.kind, first.text));
    if (it == index.end())
        return false;
    std::vector<const Rule *> &rules = it->second;
    for (size_t i = rules.size(); i-- > 0;) {
        const Rule *r = rules[i];
        if (r->wholeWords != wholeWords || !SamePattern(r->pattern, pattern))
            continue;
        Count(*r, -1);
        --count_;
        rules.erase(rules.begin() + static_cast<long>(i));
        if (rules.empty())
            index.erase(it);
        auto owned = std::find_if(rules_.begin(), rules_.end(),
                                  [r](const std::unique_ptr<Rule> &p) { return p.get() == r; });
        rules_.erase(owned);
        return true;
    }
    return false;
}

bool RuleSet::MayApplyTo(std::string_view line) const
{
    const size_t n = line.size();
    for (size_t i = 0; i < n;) {
        const char c = line[i];
        if (lyntext::IsNameStart(c)) {
            const size_t start = i;
            while (i < n && lyntext::IsNameChar(line[i]))
                ++i;
            if (wordFilter_[FilterSlot(WordKey(line.substr(start, i - start)))])
                return true;
            continue;
        }
        if (firstChars_[static_cast<unsigned char>(c)])
            return true;
        ++i;
    }
    return false;
}

}  // namespace pp
