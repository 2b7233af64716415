// Method declaration phrases and INIT/EXIT priorities.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "char_class.h"
#include "lexer/method_phrase.h"
#include "split.h"
#include "lexer/tokens.h"

namespace {

// Classifies phrases that reach the scanner as one token, working on an upper-case copy so that
// letter case does not matter. AnalyseMethodPhrase splits the copy into words and runs them
// through a small state table for INLINE and CLASS, while the other modifiers collect as bits;
// phrases that begin with STATIC take a stricter path of their own. RoutinePriority only searches
// its text for a number.
struct Modifier {
    std::string_view word;
    uint32_t bit;
};

constexpr Modifier kModifiers[] = {
    {"ACCESS", FLAG_ACCESS},     {"ASSIGN", FLAG_ASSIGN},       {"DEFERRED", FLAG_DEFERRED},
    {"SYNC", FLAG_SYNC},         {"FINAL", FLAG_FINAL},         {"INTRODUCE", FLAG_INTRODUCE},
    {"OVERRIDE", FLAG_OVERRIDE}, {"VIRTUAL", FLAG_VIRTUAL},
};

// What INLINE and CLASS make of the result so far; IDENTIFIER ends.
struct Step {
    int from, inlineTo, classTo;
};
// INLINE_CLASS_METHOD has no row, so a further INLINE or CLASS after it ends in IDENTIFIER.
// "INLINE CLASS METHOD" goes from METHOD to INLINE_METHOD to INLINE_CLASS_METHOD, and the reverse
// order arrives at the same token.
constexpr Step kSteps[] = {
    {METHOD, INLINE_METHOD, CLASS_METHOD},
    {CLASS_METHOD, INLINE_CLASS_METHOD, IDENTIFIER},
    {INLINE_METHOD, IDENTIFIER, INLINE_CLASS_METHOD},
};

std::string Upper(const char *text, size_t n)
{
    std::string u(text, n);
    for (char &c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

int Combine(int result, bool isInline)
{
    for (const Step &s : kSteps)
        if (s.from == result)
            return isInline ? s.inlineTo : s.classTo;
    return IDENTIFIER;
}

int StaticPhrase(const std::vector<std::string_view> &words, uint32_t &flags)
{
    // flags is set even if a later word makes the answer IDENTIFIER. INLINE and the modifiers of
    // kModifiers are refused here, while a repeated CLASS is accepted.
    flags = FLAG_STATIC;
    int result = METHOD;
    for (std::string_view w : words) {
        if (w == "CLASS")
            result = CLASS_METHOD;
        else if (w != "STATIC" && w != "METHOD")
            return IDENTIFIER;
    }
    return result;
}

const Modifier *FindModifier(std::string_view w)
{
    for (const Modifier &m : kModifiers)
        if (m.word == w)
            return &m;
    return nullptr;
}

}  // namespace

int AnalyseMethodPhrase(const char *text, size_t n, uint32_t &flags)
{
    std::string upper = Upper(text, n);
    std::vector<std::string_view> words = lyntext::SplitWords(upper);
    // rfind from position 0 tests only the beginning of the text, not a whole word; StaticPhrase
    // then rejects a longer word such as STATICS.
    if (upper.rfind("STATIC", 0) == 0)
        return StaticPhrase(words, flags);
    if (upper.find("STATIC") != std::string::npos)
        return IDENTIFIER;
    flags = 0;
    int result = METHOD;
    for (std::string_view w : words) {
        if (w == "INLINE" || w == "CLASS") {
            result = Combine(result, w == "INLINE");
        } else if (const Modifier *m = FindModifier(w)) {
            // On IDENTIFIER, flags may already hold the bits of earlier words.
            if (flags & m->bit)
                return IDENTIFIER;
            flags |= m->bit;
        } else if (w != "METHOD") {
            return IDENTIFIER;
        }
        if (result == IDENTIFIER)
            return IDENTIFIER;
    }
    return result;
}

int32_t RoutinePriority(const char *text, size_t n)
{
    std::string upper = Upper(text, n);
    // EXIT is looked for only when INIT occurs nowhere in the text.
    size_t at = upper.find("INIT");
    if (at == std::string::npos)
        at = upper.find("EXIT");
    if (at == std::string::npos)
        return 3;
    // The digits must follow without a blank: "INIT5" gives 5, "INIT 5" gives 3, and "INIT0" gives
    // 0.
    size_t i = at + 4;
    if (i >= upper.size() || !lyntext::IsDigit(upper[i]))
        return 3;
    int64_t value = 0;
    // Capping at every digit keeps the product small, and once at INT32_MAX the value stays there.
    for (; i < upper.size() && lyntext::IsDigit(upper[i]); ++i)
        value = std::min<int64_t>(value * 10 + (upper[i] - '0'), INT32_MAX);
    return static_cast<int32_t>(value);
}
