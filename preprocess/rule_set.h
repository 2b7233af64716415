// The user commands and translations in force, found by the first token of
// their pattern: a statement's first word is looked up among the commands,
// every token among the translations, in a hash each. A word is found by
// itself in upper case (its first 16 letters); a rule whose first word may
// be abbreviated is found by each beginning of it of four letters or more
// as well, so that a lookup yields only rules the word may begin. Any other
// token is found by its text.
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

class RuleSet {
public:
    // The rule holds from now on, before those defined earlier.
    void Add(std::unique_ptr<Rule> rule);
    // Removes the latest rule of that kind and pattern (#uncommand and
    // its kin); false when there is none.
    bool Remove(RuleKind kind, bool wholeWords, const std::vector<PatternItem> &pattern);
    bool Empty() const { return count_ == 0; }

    // The rules whose pattern may begin with the token, the latest first
    // (reverse order of the vector); null when none.
    const std::vector<const Rule *> *CommandsFor(TokenKind kind, std::string_view text) const
    {
        return Find(commands_, kind, text);
    }
    const std::vector<const Rule *> *TranslationsFor(TokenKind kind, std::string_view text) const
    {
        return Find(translations_, kind, text);
    }

    // Whether some rule might begin in a physical line: false only when
    // none of its words nor other characters is the start of one. Quick
    // and on the safe side (words in strings count too).
    bool MayApplyTo(std::string_view line) const;

private:
    using Index = std::unordered_map<TokenKey, std::vector<const Rule *>>;
    // Looked up in the index only when the filters let the token through.
    const std::vector<const Rule *> *Find(const Index &index, TokenKind kind, std::string_view text) const;
    void Count(const Rule &rule, int by);

    std::vector<std::unique_ptr<Rule>> rules_;
    Index commands_;
    Index translations_;
    size_t count_ = 0;
    // For MayApplyTo and before the index: the rules whose first token is a
    // word, by some bits of its first four letters (eight slots or more for
    // each rule); those that begin with another token, by its first
    // character.
    unsigned filterBits_ = 12;
    std::vector<uint32_t> wordFilter_ = std::vector<uint32_t>(size_t{1} << 12);
    size_t wordRules_ = 0;
    uint32_t firstChars_[256] = {};
};

}  // namespace pp
