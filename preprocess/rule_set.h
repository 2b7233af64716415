// The user commands and translations in force, found by the first token of
// their pattern: a statement's first word is looked up among the commands,
// every token among the translations, in a hash each. A word's key is its
// first four letters in upper case (an abbreviation has the same), any
// other token's its text.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rule_syntax.h"
#include "token_reader.h"

namespace pp {

using TokenKey = uint64_t;
TokenKey KeyOf(TokenKind kind, std::string_view text);

class RuleSet {
public:
    // The rule holds from now on, before those defined earlier.
    void Add(std::unique_ptr<Rule> rule);
    // Removes the latest rule of that kind and pattern (#uncommand and
    // its kin); false when there is none.
    bool Remove(RuleKind kind, bool wholeWords, const std::vector<PatternItem> &pattern);
    bool Empty() const { return count_ == 0; }

    // The rules whose pattern may begin with a token of that key, the
    // latest first (reverse order of the vector); null when none.
    const std::vector<const Rule *> *CommandsFor(TokenKey key) const { return Find(commands_, key); }
    const std::vector<const Rule *> *TranslationsFor(TokenKey key) const { return Find(translations_, key); }

    // Whether some rule might begin in a physical line: false only when
    // none of its words nor other characters is the start of one. Quick
    // and on the safe side (words in strings count too).
    bool MayApplyTo(std::string_view line) const;

private:
    using Index = std::unordered_map<TokenKey, std::vector<const Rule *>>;
    static const std::vector<const Rule *> *Find(const Index &index, TokenKey key)
    {
        if (index.empty())
            return nullptr;
        auto it = index.find(key);
        return it == index.end() ? nullptr : &it->second;
    }
    void Count(const Rule &rule, int by);

    std::vector<std::unique_ptr<Rule>> rules_;
    Index commands_;
    Index translations_;
    size_t count_ = 0;
    // For MayApplyTo: rules whose first token is a word, by a few bits of
    // the word's key; and those that begin with another token, by its
    // first character.
    std::vector<uint32_t> wordFilter_ = std::vector<uint32_t>(4096);
    uint32_t firstChars_[256] = {};
};

}  // namespace pp
