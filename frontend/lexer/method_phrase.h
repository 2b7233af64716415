// Analysis of the phrases of several words that come out as one token.
#pragma once

#include <cstddef>
#include <cstdint>

// A method declaration phrase (words of letters, the last one METHOD):
// METHOD, CLASS_METHOD, INLINE_METHOD, INLINE_CLASS_METHOD with the
// modifier bits in flags, or IDENTIFIER for a word that is no modifier or a
// repeated modifier. flags is left alone when the phrase holds STATIC
// anywhere but at its start.
int AnalyseMethodPhrase(const char *text, size_t n, uint32_t &flags);

// Priority of an INIT or EXIT PROCEDURE phrase: the digits right after INIT
// (or EXIT), 3 without digits.
int32_t RoutinePriority(const char *text, size_t n);
