// A source text for the full preprocessor's rules, written by a small
// generator that fuzz input bytes steer (each choice takes a byte; when
// they run out the text ends): #command, #xcommand, #translate and
// #xtranslate rules built from the marker grammar (words to be
// abbreviated, punctuation and operators, the five match markers, optional
// clauses nested, the six result markers and result clauses, ";" and "\"
// in results, a result holding its own pattern), sometimes a rule removed
// again, #define (with parameters) and #if lines, and statements made for
// the rules' patterns: the kinds of input each marker takes, abbreviated
// words in mixed case, statements parted by ";" and lines continued by a
// ";" at their end, comments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// The bytes a generator takes its choices from; zeros once they run out.
class Choices {
public:
    Choices(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // A number below n (n > 0).
    size_t Below(size_t n) { return Byte() % n; }
    // True about one time in n; false for a zero byte (and once the bytes
    // ran out), so that zeros mean the usual choice.
    bool OneIn(size_t n) { return Below(n) == n - 1; }

private:
    const uint8_t *data_;
    size_t size_;
    size_t at_ = 0;
};

// The first bytes of an input: which match and result marker a rule
// favours (half of its markers are of that kind), so that a seed can
// stand for each of them.
struct RuleSourceFocus {
    uint8_t matchMarker;   // 0 <id>, 1 <id,...>, 2 <id: W1, W2>, 3 <*id*>, 4 <(id)>
    uint8_t resultMarker;  // 0 <id>, 1 #<id>, 2 <"id">, 3 <(id)>, 4 <{id}>, 5 <.id.>
};

// A source text of at most about maxSize bytes.
std::string RuleSource(Choices &choices, RuleSourceFocus focus, size_t maxSize);

}  // namespace fuzzing
