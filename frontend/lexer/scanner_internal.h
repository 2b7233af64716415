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
extern const std::array<ScanAction, kScanRuleCount + 1> kScanActions;

// Keep only the first `keep` characters of the token; the rest is scanned
// again. The token text stays terminated.
void ScannerGiveBack(ScanToken &token, int keep);
// Select the start state (kScanStateNormal or kScanStateString).
void ScannerBeginState(int state);
// The address in the caller's text of the token's first character.
uintptr_t ScannerTokenSource(const ScanToken &token);

// Pool copy of n characters of text plus a terminating NUL; text[n] must be
// readable (it is for any part of a token in the buffer).
char *PoolText(const char *text, size_t n);
// IDENTIFIER for a name: a pool copy, cut to 10 characters when
// run.shortIdentifiers is set.
int IdentifierToken(const char *text, size_t n);
// The word action: a keyword active in the current context, or IDENTIFIER.
int WordToken(const char *text, size_t n);
