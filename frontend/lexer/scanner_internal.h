// What the scanner's actions share with the buffer and the matcher.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "lyngraph.h"
#include "scanner_dfa.h"

// Flags kept across runs; set to these values when the library is loaded.
struct ScannerContext {
    int expectOperand = 1;         // 1: an operand may follow the last token
    int keywordsEnabled = 1;       // 0: words are not looked up (after "->")
    uint32_t keywordContext = 0x1;
};
extern ScannerContext scanContext;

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

// What a rule does. With an action, the action does it all. Without, the
// rule gives `token` (kTheCharacter: the token's own first character, or
// kNoToken: nothing, scanning goes on), sets expectOperand (unless -1) and
// the value word, and may switch keywords off (after an alias arrow).
enum class ScanValue : uint8_t { Keep, TokenNumber, Character, Zero, One };
constexpr int kTheCharacter = -2;
struct ScanRule {
    ScanAction action;
    int token;
    int8_t expectOperand;
    ScanValue value;
    bool keywordsOff;
};
extern const std::array<ScanRule, kScanRuleCount + 1> kScanRules;

// Rule 48, a word, and its action (kScanRules[kWordRule].action).
constexpr int kWordRule = 48;
int WordAction(ScanToken &token);

// The matcher passes over blank runs, and takes plain words, plain
// integers and the characters that are whole tokens, without running the
// automaton (scanner.cpp and scanner_shortcuts.h say why the tokens are the
// same); tests turn this off to compare with the automaton alone.
void ScannerUseShortcuts(bool on);

// Keep only the first `keep` characters of the token; the rest is scanned
// again. The token text stays terminated.
void ScannerGiveBack(ScanToken &token, int keep);
// Select the start state (kScanStateNormal or kScanStateString).
void ScannerBeginState(int state);
// The address in the caller's text of the token's first character.
uintptr_t ScannerTokenSource(const ScanToken &token);

// Pool copy of n characters of text plus a terminating NUL; text[n] must be
// readable (it is for any part of a token in the buffer).
inline char *PoolText(const char *text, size_t n)
{
    char *copy = MPAlloc(text, n + 1);
    if (copy)
        copy[n] = '\0';
    return copy;
}
// IDENTIFIER for a name: a pool copy, cut to 10 characters when
// run.shortIdentifiers is set.
int IdentifierToken(const char *text, size_t n);
// The word action: a keyword active in the current context, or IDENTIFIER.
int WordToken(const char *text, size_t n);
