// The scanner's buffer and matcher: yylex, loading the text in chunks, the
// held character, the window that generated-source insertion works on.
//
// The buffer keeps a NUL sentinel after its last loaded character. Byte 0
// has a class of its own on which every DFA state dies, so the hot loop
// tests nothing per character: only when the automaton dies on a NUL does it
// look whether that was the sentinel (load more text) or a NUL of the text
// (matched as the byte 1).
#include <algorithm>
#include <cstring>
#include <vector>

#include "driver/run_state.h"
#include "lexer/scanner.h"
#include "lexer/scanner_internal.h"
#include "lexer/tokens.h"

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
    bool inputExhausted = false;
    bool fresh = true;
    uintptr_t lastTokenSource = 0;  // first character of the last token returned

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
    scan.inputExhausted = false;
    scan.sourceChunkStart = scan.sourceRead;
    scan.bufferChunkStart = 1;
    scan.lastTokenSource = reinterpret_cast<uintptr_t>(scan.sourceRead);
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

// Moves the current token to the front once the first half is used up (a
// token already at the front is left there: a long token grows the buffer
// instead of being moved for every chunk). Returns the distance moved.
int MoveTokenToFront()
{
    if (scan.end < kChunk - 1 || scan.tokenStart == 0)
        return 0;
    int shift = scan.tokenStart;
    int length = scan.end - scan.tokenStart + 1;
    if (length > 0)
        std::memmove(scan.Buf(), scan.Buf() + shift, static_cast<size_t>(length));
    scan.tokenStart = 0;
    scan.end = length - 1;
    scan.pos -= shift;
    return shift;
}

// Loads the next chunk after `end`; false when the text is used up.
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
    if (n == 0)
        scan.inputExhausted = true;
    return n > 0;
}

uintptr_t SourceAddress(int bufferPos)
{
    return reinterpret_cast<uintptr_t>(scan.sourceChunkStart) + static_cast<uintptr_t>(bufferPos) -
           static_cast<uintptr_t>(scan.bufferChunkStart);
}

// Rules 70 and 71, runs of spaces and runs of tabs, do nothing, and away
// from the start of a line no other rule of the normal state begins with a
// blank: such runs are passed over without the automaton. (At the start of
// a line the blanks may begin a lone SUPER line, so the automaton reads them.)
void SkipBlanks()
{
    const char *buf = scan.Buf();
    int p = scan.pos + 1;
    while (buf[p] == ' ' || buf[p] == '\t')
        ++p;
    scan.pos = p - 1;
}

// Runs the automaton from tokenStart and leaves pos on the last character
// of the longest accepted text. Returns its rule, 0 when no rule accepts a
// character, -1 at the end of the input.
int Match()
{
    bool lineStart = scan.pos >= 0 && scan.Buf()[scan.pos] == '\n';
    if (!lineStart && scan.startState == kScanStateNormal)
        SkipBlanks();
    scan.tokenStart = scan.pos + 1;
    unsigned row = kScanStart[2 * scan.startState + (lineStart ? 1 : 0)];
    int p = scan.tokenStart;
    unsigned lastRow = 0;
    int lastEnd = p;
    const char *buf = scan.Buf();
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

int Finish(int token)
{
    const Finfo *f = run.finfo;
    yylval.line = f ? f->line : 0;
    yylval.streamLine = f ? f->streamLine : 0;
    if (token != END_OF_INPUT)
        scan.lastTokenSource = SourceAddress(scan.tokenStart);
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
        int result = kScanActions[rule](token);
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
    uintptr_t to = std::clamp(scan.lastTokenSource, first, limit - 1);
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
