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

#include "line_text.h"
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
    bool HasTranslations() const { return translationFilter_.rules != 0; }

    // The rules whose pattern may begin with the token, the latest first
    // (reverse order of the vector); null when none.
    const std::vector<const Rule *> *CommandsFor(TokenKind kind, std::string_view text) const
    {
        return Find(commands_, commandFilter_, kind, text);
    }
    const std::vector<const Rule *> *TranslationsFor(TokenKind kind, std::string_view text) const
    {
        return Find(translations_, translationFilter_, kind, text);
    }

    // Whether some rule might begin in a physical line: false only when
    // neither a command's first word starts a statement in it (its first
    // token, or one after a ";") nor a translation's first token is in it.
    // Quick and on the safe side (words in strings count too). facts:
    // ExamineLine's, of a plain line. A line that is a command's first
    // word alone, which no rule of it can match alone (INDEX), sets
    // *wordAlone.
    bool MayApplyTo(std::string_view line, const LineFacts &facts, bool *wordAlone = nullptr) const;

private:
    using Index = std::unordered_map<TokenKey, std::vector<const Rule *>>;
    // For MayApplyTo and before the index, one for the commands and one for
    // the translations: the rules whose first token is a word, by some bits
    // of its first four letters (eight slots or more for each rule); those
    // that begin with another token, by its first character.
    struct Filter {
        unsigned bits = 12;
        std::vector<uint32_t> words = std::vector<uint32_t>(size_t{1} << 12);
        size_t wordRules = 0;
        size_t rules = 0;
        uint32_t firstChars[256] = {};
        // And by the first two characters of a word (PairSlot): the
        // cheapest look, before the word is read.
        uint32_t pairs[1024] = {};
    };
    // Looked up in the index only when the filter lets the token through.
    const std::vector<const Rule *> *Find(const Index &index, const Filter &filter, TokenKind kind,
                                          std::string_view text) const;
    void Count(const Rule &rule, int by);
    // Whether some token of the line passes the filter.
    static bool AnyTokenPasses(const Filter &filter, std::string_view line);

    // Shared with the copies of the set (the rules read before many files).
    std::vector<std::shared_ptr<const Rule>> rules_;
    Index commands_;
    Index translations_;
    size_t count_ = 0;
    Filter commandFilter_;
    Filter translationFilter_;
};

}  // namespace pp
