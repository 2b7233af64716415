// What the scanner's actions share with the buffer and the matcher.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "lyngraph.h"
#include "lexer/tokens.h"
#include "lyngraph_pool.h"
#include "scanner_dfa.h"

// The context flags; every run starts with these values.
struct ScannerContext {
    int expectOperand = 1;         // 1: an operand may follow the last token
    // 0 while the word right after an alias arrow is to be read: that word
    // is not looked up. Every other token turns it back on; the parser's
    // alias actions do too, perhaps between an arrow read as a lookahead
    // and the word after it, which the last token still decides: never 1
    // while lastToken is an arrow (ScannerSetKeywordsEnabled).
    int keywordsEnabled = 1;
    uint32_t keywordContext = 0x1;
    int lastToken = 0;             // the token returned last
};
extern ScannerContext scanContext;

// ARROW, FIELD_ALIAS and MEMVAR_ALIAS: the word right after them is a
// name, whatever it spells. They lie within 32 of each other: a bit test.
constexpr bool IsAliasArrow(int token)
{
    static_assert(FIELD_ALIAS - ARROW < 32 && MEMVAR_ALIAS - ARROW < 32, "the alias arrows fit a 32-bit mask");
    constexpr uint32_t kArrows = 1u | 1u << (FIELD_ALIAS - ARROW) | 1u << (MEMVAR_ALIAS - ARROW);
    const auto d = static_cast<uint32_t>(token - ARROW);
    return d < 32 && (kArrows >> d & 1u);
}
// Whether the next word is looked up as a keyword.
inline bool KeywordsLookedUp() { return scanContext.keywordsEnabled != 0; }

// KeywordContextHas, for the scanner's own word path.
inline bool ContextHas(uint32_t bits) { return (scanContext.keywordContext & bits) == bits; }

// The token whose action runs: its text lies in the buffer, terminated in
// place (the following character is held).
struct ScanToken {
    char *text;
    int length;
    int rule;
};

// An action answers a token number, or kNoToken to go on scanning.
constexpr int kNoToken = -1;
using ScanAction = int (*)(ScanToken &token);

// What a rule does. With an action, the action does it all; `terminated`
// says that it reads the token's text as terminated in place (a C string,
// or the buffer after the token): the following character is held for it.
// Without, the rule gives `token` (kTheCharacter: the token's own first
// character, or kNoToken: nothing, scanning goes on), sets expectOperand
// (unless -1) and the value word.
enum class ScanValue : uint8_t { Keep, TokenNumber, Character, Zero, One };
constexpr int kTheCharacter = -2;
struct ScanRule {
    ScanAction action;
    int token;
    int8_t expectOperand;
    ScanValue value;
    bool terminated;
};
// Indexed by rule number (kRuleWord and the other constants of
// scanner_dfa.h): lexgen makes it from what each line of scanner.rules
// says the rule does (the forms of scanner_actions.h).
extern const std::array<ScanRule, kScanRuleCount + 1> kScanRules;

// The matcher passes over blank runs, and takes plain words, names before
// an arrow, numbers, runs of line feeds, quoted strings, parentheses,
// braces and the short tokens that the automaton decides by two
// characters, without running the automaton (scanner.cpp and
// scanner_shortcuts.h say why the tokens are the same); tests turn this
// off to compare with the automaton alone.
void ScannerUseShortcuts(bool on);

// The 1-based column of the token's first character in its line.
int ScannerColumnOf(const ScanToken &token);

// Keep only the first `keep` characters of the token; the rest is scanned
// again. The token text stays terminated.
void ScannerGiveBack(ScanToken &token, int keep);
// Select the start state (kScanStateNormal or kScanStateString).
void ScannerBeginState(int state);
// Whether the token lies in text appended after the source (generated).
bool ScannerTokenIsAppended(const ScanToken &token);
// A #line directive in appended text moves the run's position, but the
// token after it is the lookahead with which the parser still finishes
// what the source ended with (its last routine, its last class): until
// the parser asks for the token after that one, the run's position (file
// record, current line and file name) stays where the source ended, while
// that token carries its place in the generated text.
void HoldSourcePosition();
// The address in the caller's text of the token's first character.
uintptr_t ScannerTokenSource(const ScanToken &token);

// Pool copy of n characters of text plus a terminating NUL.
inline char *PoolText(const char *text, size_t n)
{
    char *copy = MPReserve(n + 1);
    if (copy) {
        std::memcpy(copy, text, n);
        copy[n] = '\0';
    }
    return copy;
}

// The buffer keeps this many bytes readable after its last position (the
// sentinel's included), so that a token's text may be read by whole 8-byte
// words past its end: MPSharedReadable16 reads 16 bytes from its start.
constexpr size_t kBufferSlack = 16;


