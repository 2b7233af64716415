// The scanner's buffer and matcher: yylex, loading the text in chunks, the
// held character, the window that generated-source insertion works on.
//
// The matcher is the DFA that lexgen builds from scanner.rules (longest
// match, ties to the earlier rule). The buffer keeps a NUL sentinel after
// its last loaded character. Byte 0 has a class of its own on which every
// DFA state dies, so the hot loop tests nothing per character: only when
// the automaton dies on a NUL does it look whether that was the sentinel
// (load more text) or a NUL of the text (matched as the byte 1). Blank runs,
// plain words, plain integers and single characters that are whole tokens
// take shortcuts that give the automaton's answer without running it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "driver/run_state.h"
#include "lexer/scanner.h"
#include "lexer/scanner_internal.h"
#include "lexer/tokens.h"
#include "lexer/scanner_shortcuts.h"

LData yylval;
ScannerContext scanContext;

namespace {

constexpr int kChunk = 40960;
constexpr int kCapacity = 2 * kChunk;

// The buffer record; reset at the first token request of every run.
struct ScannerBuffer {
    // The caller's text.
    const char *sourceText = nullptr;
    const char *sourceRead = nullptr;
    const char *sourceEnd = nullptr;
    const char *sourceChunkStart = nullptr;
    int bufferChunkStart = 1;

    // Characters 0..capacity-1, then room for the sentinel. The capacity
    // grows only for a token longer than a chunk.
    std::vector<char> data = std::vector<char>(kCapacity + 2);
    int capacity = kCapacity;
    int pos = 0;         // last consumed position
    int end = 0;         // last loaded position
    int tokenStart = 1;

    // The character after the current token, replaced by a NUL while the
    // token is handed out. Not valid when the token ended at `end` (the
    // position then holds the sentinel, not text).
    int heldPos = 0;
    char heldChar = 0;
    bool heldValid = false;

    int startState = kScanStateNormal;
    bool fresh = true;
    bool shortcuts = true;  // tests turn them off to compare with the automaton alone
    // The last token returned: its buffer position, or once a move of the
    // buffer has changed what that position holds, its source address.
    int lastTokenPos = 0;
    bool lastTokenMapped = true;
    uintptr_t lastTokenSource = 0;

    TokenObserver observer = nullptr;
    void *observerContext = nullptr;

    char *Buf() { return data.data(); }
};

ScannerBuffer scan;

void ResetForRun()
{
    if (scan.capacity != kCapacity) {
        scan.data = std::vector<char>(kCapacity + 2);
        scan.capacity = kCapacity;
    }
    char *buf = scan.Buf();
    buf[0] = '\n';  // the first token starts at the beginning of a line
    buf[1] = '\0';
    scan.pos = scan.end = 0;
    scan.tokenStart = 1;
    scan.heldValid = false;
    scan.startState = kScanStateNormal;
    scan.sourceChunkStart = scan.sourceRead;
    scan.bufferChunkStart = 1;
    scan.lastTokenSource = reinterpret_cast<uintptr_t>(scan.sourceRead);
    scan.lastTokenMapped = true;
    scan.fresh = false;
}

void Hold()
{
    scan.heldPos = scan.pos + 1;
    scan.heldValid = scan.heldPos <= scan.end;
    scan.heldChar = scan.Buf()[scan.heldPos];
    scan.Buf()[scan.heldPos] = '\0';
}

void Restore()
{
    if (scan.heldValid && scan.heldPos <= scan.end)
        scan.Buf()[scan.heldPos] = scan.heldChar;
    scan.heldValid = false;
}

// Room for the characters up to position `last`, and the sentinel after it.
void EnsureRoom(int last)
{
    if (last < scan.capacity)
        return;
    int capacity = std::max(2 * scan.capacity, last + 1);
    scan.data.resize(static_cast<size_t>(capacity) + 2);
    scan.capacity = capacity;
}

// Loading keeps the distance between a buffer position and its source
// address; only moving the buffer (and inserted text) changes it.
uintptr_t SourceAddress(int bufferPos)
{
    return reinterpret_cast<uintptr_t>(scan.sourceChunkStart) + static_cast<uintptr_t>(bufferPos) -
           static_cast<uintptr_t>(scan.bufferChunkStart);
}

// Moves the current token to the front once the first half is used up (a
// token already at the front is left there: a long token grows the buffer
// instead of being moved for every chunk). Returns the distance moved.
int MoveTokenToFront()
{
    if (scan.end < kChunk - 1 || scan.tokenStart == 0)
        return 0;
    if (!scan.lastTokenMapped) {
        scan.lastTokenSource = SourceAddress(scan.lastTokenPos);
        scan.lastTokenMapped = true;
    }
    int shift = scan.tokenStart;
    int length = scan.end - scan.tokenStart + 1;
    if (length > 0)
        std::memmove(scan.Buf(), scan.Buf() + shift, static_cast<size_t>(length));
    scan.tokenStart = 0;
    scan.end = length - 1;
    scan.pos -= shift;
    return shift;
}

// Loads the next chunk after `end`; false when the text is used up (a
// later request tries again: text may have been appended meanwhile).
bool Load(int &shift)
{
    shift = MoveTokenToFront();
    size_t left = static_cast<size_t>(scan.sourceEnd - scan.sourceRead);
    int n = static_cast<int>(std::min(left, static_cast<size_t>(kChunk)));
    EnsureRoom(scan.end + n);
    if (n)
        std::memcpy(scan.Buf() + scan.end + 1, scan.sourceRead, static_cast<size_t>(n));
    scan.bufferChunkStart = scan.end + 1;
    scan.sourceChunkStart = scan.sourceRead;
    scan.sourceRead += n;
    scan.end += n;
    scan.Buf()[scan.end + 1] = '\0';
    return n > 0;
}

// Rules 70 and 71, runs of spaces and runs of tabs, do nothing, and no
// other rule of the normal state begins with a blank but rule 3, a lone
// SUPER line at the start of a line. So blank runs are passed over without
// the automaton, except at the start of a line when an "S" (or the end of
// the loaded text) follows them. Answers whether the token that follows
// still starts a line.
bool SkipBlanks(const char *buf, bool lineStart)
{
    int p = scan.pos + 1, q = p;
    while (buf[q] == ' ' || buf[q] == '\t')
        ++q;
    if (q == p)
        return lineStart;
    if (lineStart && ((buf[q] | 0x20) == 's' || buf[q] == '\0'))
        return true;
    scan.pos = q - 1;
    return false;
}

// The rule of each character that is a whole token wherever it stands (away
// from the start of a line): the automaton, started there, accepts after it
// and can go no further. Read from the automaton's own tables.
struct FinalFirst {
    uint8_t rule[256] = {};
    FinalFirst()
    {
        unsigned start = kScanStart[2 * kScanStateNormal];
        for (int c = 1; c < 256; ++c) {
            unsigned row = kScanNext[start + kScanClassOf[c]];
            bool final = row >= kScanFirstAcceptingRow;
            for (int k = 0; final && k < kScanClassCount; ++k)
                final = kScanNext[row + k] == 0;
            rule[c] = final ? kScanAccept[row / kScanClassCount] : 0;
        }
    }
};
const FinalFirst kFinalFirst;

// The rule of the token after pos when a shortcut knows it (pos is moved
// past the blanks before it, and tokenStart and pos set around it), else 0.
int Shortcut(const char *buf, bool &lineStart)
{
    lineStart = SkipBlanks(buf, lineStart);
    const auto *text = reinterpret_cast<const unsigned char *>(buf + scan.pos + 1);
    int length = 1, rule = 0;
    if (shortcut::Is(text[0], shortcut::NAME_START))
        rule = shortcut::Word(text, lineStart, length);
    else if (shortcut::Is(text[0], shortcut::DIGIT))
        rule = shortcut::Integer(text, length);
    else if (!lineStart)
        rule = kFinalFirst.rule[text[0]];
    if (rule) {
        scan.tokenStart = scan.pos + 1;
        scan.pos += length;
    }
    return rule;
}

// Runs the automaton from pos + 1 and leaves tokenStart on the token's
// first character and pos on the last character of the longest accepted
// text. Returns its rule, 0 when no rule accepts a character, -1 at the end
// of the input.
int RunAutomaton(const char *buf, bool lineStart)
{
    scan.tokenStart = scan.pos + 1;
    unsigned row = kScanStart[2 * scan.startState + (lineStart ? 1 : 0)];
    int p = scan.tokenStart;
    unsigned lastRow = 0;
    int lastEnd = p;
    for (;;) {
        unsigned char c = static_cast<unsigned char>(buf[p]);
        unsigned next = kScanNext[row + kScanClassOf[c]];
        if (next == 0) {
            if (c != 0)
                break;
            if (p <= scan.end) {
                next = kScanNext[row + kScanClassOf[1]];
                if (next == 0)
                    break;
            } else {
                int shift = 0;
                bool loaded = Load(shift);
                p -= shift;
                lastEnd -= shift;
                buf = scan.Buf();
                if (!loaded)
                    break;
                continue;
            }
        }
        row = next;
        ++p;
        if (row >= kScanFirstAcceptingRow) {
            lastRow = row;
            lastEnd = p;
        }
    }
    if (lastRow == 0) {
        if (scan.tokenStart > scan.end)
            return -1;
        lastEnd = scan.tokenStart + 1;  // no rule takes it: skip one character
    }
    scan.pos = lastEnd - 1;
    return kScanAccept[lastRow / kScanClassCount];
}

// The next token's rule (see RunAutomaton), the token starting at the
// beginning of a line when the character at pos is a line feed.
int Match()
{
    const char *buf = scan.Buf();
    bool lineStart = scan.pos >= 0 && buf[scan.pos] == '\n';
    if (scan.startState == kScanStateNormal && scan.shortcuts)
        if (int rule = Shortcut(buf, lineStart))
            return rule;
    return RunAutomaton(buf, lineStart);
}

// A rule described by data.
int Apply(const ScanRule &r, const ScanToken &t)
{
    int token = r.token == kTheCharacter ? static_cast<unsigned char>(t.text[0]) : r.token;
    if (r.expectOperand >= 0)
        scanContext.expectOperand = r.expectOperand;
    const unsigned char first = static_cast<unsigned char>(t.text[0]);
    const uintptr_t values[] = {yylval.value, static_cast<uintptr_t>(token), first, 0, 1};
    yylval.value = values[static_cast<int>(r.value)];
    if (r.keywordsOff)
        scanContext.keywordsEnabled = 0;
    return token;
}

inline int Finish(int token)
{
    const Finfo *f = run.finfo;
    yylval.line = f ? f->line : 0;
    yylval.streamLine = f ? f->streamLine : 0;
    if (token != END_OF_INPUT) {
        scan.lastTokenPos = scan.tokenStart;
        scan.lastTokenMapped = false;
    }
    if (scan.observer)
        scan.observer(token, yylval, scan.observerContext);
    return token;
}

}  // namespace

int yylex()
{
    if (scan.fresh)
        ResetForRun();
    for (;;) {
        Restore();
        int rule = Match();
        if (rule < 0)
            return Finish(END_OF_INPUT);
        Hold();
        if (rule == 0)
            continue;
        ScanToken token{scan.Buf() + scan.tokenStart, scan.pos - scan.tokenStart + 1, rule};
        // The commonest rule, 48 (a word), by a direct call.
        const ScanRule &r = kScanRules[rule];
        int result = rule == kWordRule ? WordAction(token) : r.action ? r.action(token) : Apply(r, token);
        if (result != kNoToken)
            return Finish(result);
    }
}

void ScannerGiveBack(ScanToken &token, int keep)
{
    Restore();
    scan.pos = scan.tokenStart + keep - 1;
    Hold();
    token.length = keep;
}

void ScannerBeginState(int state) { scan.startState = state; }

uintptr_t ScannerTokenSource(const ScanToken &token)
{
    return SourceAddress(static_cast<int>(token.text - scan.Buf()));
}

void ScannerSetInput(_codebuf *buf)
{
    scan.sourceText = buf ? buf->text : nullptr;
    scan.sourceRead = scan.sourceText;
    scan.sourceEnd = scan.sourceText ? scan.sourceText + buf->length : nullptr;
    scan.fresh = true;
}

char *ScannerGetWindow(int *pos, int *end, int *capacity)
{
    if (scan.fresh)
        ResetForRun();
    *pos = scan.pos;
    *end = scan.end;
    *capacity = scan.capacity;
    return scan.Buf();
}

void ScannerSetWindow(int pos, int end)
{
    end = std::clamp(end, -1, scan.capacity - 1);
    pos = std::clamp(pos, -1, end);
    char *buf = scan.Buf();
    // Text put on the held character's own position (it was the last loaded
    // one, so a caller stepping over the held NUL "while below end" stops on
    // it): the NUL was moved up behind the text. Put the held position back
    // in front of the text so the order stays token, held character, text.
    int added = end - scan.end;
    if (scan.heldValid && added > 0 && buf[scan.heldPos] != '\0' && scan.heldPos + added <= end &&
        buf[scan.heldPos + added] == '\0') {
        std::memmove(buf + scan.heldPos + 1, buf + scan.heldPos, static_cast<size_t>(added));
        buf[scan.heldPos] = '\0';
    }
    scan.pos = pos;
    scan.end = end;
    buf[end + 1] = '\0';
}

char *CodeBlockSource(char *start)
{
    const uintptr_t first = reinterpret_cast<uintptr_t>(scan.sourceText);
    const uintptr_t limit = first + static_cast<uintptr_t>(scan.sourceEnd - scan.sourceText);
    if (!scan.sourceText || limit == first)
        return PoolText("", 0);
    // Inserted or appended text has no place in the caller's text: keep
    // both ends inside it.
    uintptr_t from = std::clamp(reinterpret_cast<uintptr_t>(start), first, limit - 1);
    uintptr_t last = scan.lastTokenMapped ? scan.lastTokenSource : SourceAddress(scan.lastTokenPos);
    uintptr_t to = std::clamp(last, first, limit - 1);
    if (to < from)
        return PoolText("", 0);
    const char *text = scan.sourceText + (from - first);
    size_t n = to - from + 1;
    char *copy = MPAlloc(nullptr, n + 1);
    if (copy)
        std::memcpy(copy, text, n);
    return copy;
}

int KeywordContextHas(unsigned bits) { return (scanContext.keywordContext & bits) == bits ? 1 : 0; }

int ScannerExpectOperand() { return scanContext.expectOperand; }

void ScannerSetKeywordsEnabled(int on) { scanContext.keywordsEnabled = on ? 1 : 0; }

void ScannerSetTokenObserver(TokenObserver o, void *c)
{
    scan.observer = o;
    scan.observerContext = c;
}

void ScannerResetContext() { scanContext = ScannerContext{}; }

uint32_t ScannerKeywordContext() { return scanContext.keywordContext; }

int ScannerKeywordsEnabled() { return scanContext.keywordsEnabled; }

void ScannerUseShortcuts(bool on) { scan.shortcuts = on; }
