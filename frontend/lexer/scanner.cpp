// The scanner's buffer and matcher: yylex, loading the text in chunks, the
// held character, generated source put into the buffer.
//
// The matcher is the DFA that lexgen builds from scanner.rules (longest
// match, ties to the earlier rule). The buffer keeps a NUL sentinel after
// its last loaded character. Byte 0 has a class of its own on which every
// DFA state dies, so the hot loop tests nothing per character: only when
// the automaton dies on a NUL does it look whether that was the sentinel
// (load more text) or a NUL of the text (matched as the byte 1). Blank runs
// and the commonest tokens (words, names before an arrow, numbers, line
// feeds, strings, braces, operators and other short tokens) take shortcuts that give the automaton's answer
// without running it, and are taken and acted on with the buffer's fields
// in locals; the scanner's loop falls back to the automaton wherever a
// shortcut cannot tell. yylex itself is the quick path of the commonest
// tokens, which hands everything else on to the loop.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run_state.h"
#include "lexer/directives.h"
#include "lexer/literals.h"
#include "lexer/scanner.h"
#include "lexer/scanner_actions.h"
#include "lexer/scanner_internal.h"
#include "lexer/words.h"
#include "lexer/tokens.h"
#include "lexer/scanner_shortcuts.h"

LData yylval;
ScannerContext scanContext;

namespace {

// Where the run stands: the file record's fields and the message position.
struct RunPosition {
    Finfo record{};
    int32_t currentLine = 0;
    char currentFileName[sizeof run.currentFileName] = {};

    static RunPosition Now()
    {
        RunPosition p;
        if (run.finfo)
            p.record = *run.finfo;
        p.currentLine = run.currentLine;
        std::memcpy(p.currentFileName, run.currentFileName, sizeof p.currentFileName);
        return p;
    }
    void Restore() const
    {
        if (run.finfo)
            *run.finfo = record;
        run.currentLine = currentLine;
        std::memcpy(run.currentFileName, currentFileName, sizeof currentFileName);
    }
};

constexpr int kChunk = 40960;
constexpr int kCapacity = 2 * kChunk;

char firstBlock[kCapacity + kBufferSlack + 1];

// The buffer record; reset at the first token request of every run.
struct ScannerBuffer {
    // The caller's text.
    const char *sourceText = nullptr;
    const char *sourceRead = nullptr;
    const char *sourceEnd = nullptr;
    const char *sourceChunkStart = nullptr;
    int bufferChunkStart = 1;

    // A NUL before position 0 (so that the character before any token can
    // be read to see whether it is a line feed), positions 0..capacity-1,
    // then room for the sentinel and the slack that pool copies may read.
    // The capacity grows only for a token longer than a chunk; the buffer
    // then moves from its first block (static, so that nothing is allocated
    // or cleared before the first run) to one of its own.
    std::vector<char> grown;
    char *buffer = firstBlock + 1;  // position 0
    int capacity = kCapacity;
    int pos = 0;         // last consumed position
    int end = 0;         // last loaded position
    int tokenStart = 1;

    // The character after the current token, replaced by a NUL while the
    // token is handed out. Not valid when the token ended at `end` (the
    // position then holds the sentinel, not text). Most tokens are never
    // read as terminated text, so the replacing waits until something is
    // to see the token so (holdDue, HoldNow): an action that reads it as a
    // C string, a token observer, or a reader of the buffer (ScannerGetWindow).
    int heldPos = 0;
    char heldChar = 0;
    bool heldValid = false;
    bool holdDue = false;  // the token ends at pos; its following character is not replaced yet

    int startState = kScanStateNormal;
    bool fresh = true;
    bool shortcuts = true;  // tests turn them off to compare with the automaton alone
    bool quick = true;      // shortcuts on, normal start state
    // The last token returned: its buffer position, or once a move of the
    // buffer has changed what that position holds, its source address;
    // whether it has a column (the end of the input has none).
    int lastTokenPos = 0;
    bool lastTokenMapped = true;
    bool lastTokenHasColumn = false;
    uintptr_t lastTokenSource = 0;
    // The text inserted last (generated declaration lines), buffer
    // positions [insertedStart, insertedEnd): the source after it has moved
    // up by its length, the characters before it have not.
    int insertedStart = -1;
    int insertedEnd = -1;

    TokenObserver observer = nullptr;
    void *observerContext = nullptr;

    // Where the current line began in the buffer (moved with the buffer),
    // for the columns of tokens. An open bracket string's start, for the
    // message at the end of the input it swallowed.
    int lineStart = 1;
    int32_t bracketLine = 0;
    int bracketColumn = 0;

    // Generated source of the component model. Text for after the whole
    // source is kept here until the caller's text has all been loaded; an
    // end of input already handed out is reopened by such text; and the
    // class declaration lines wait for the next token request.
    std::string afterSource;
    bool endReturned = false;
    bool endReopened = false;
    void (*atNextToken)() = nullptr;
    // The first buffer position of text appended after the source (INT_MAX:
    // none yet), and the run's position before a #line directive read
    // there (see HoldSourcePosition).
    int generatedFrom = INT_MAX;
    bool sourcePositionHeld = false;
    bool generatedPositionDue = false;
    RunPosition sourcePosition, generatedPosition;

    // Whether a token request is past what the quick path of yylex does
    // (work before scanning: a fresh run, generatedPositionDue,
    // atNextToken; or no quick scanning), and whether a returned token has
    // work (sourcePositionHeld, an observer): one test each on the way of
    // most tokens. Kept by NoteWork.
    bool slowRequest = true;
    bool finishWork = false;

    char *Buf() { return buffer; }
};

ScannerBuffer scan;

void NoteWork()
{
    scan.slowRequest = scan.fresh || scan.generatedPositionDue || scan.atNextToken || !scan.quick;
    scan.finishWork = scan.sourcePositionHeld || scan.observer;
}

void ResetForRun()
{
    if (scan.capacity != kCapacity) {
        std::vector<char>().swap(scan.grown);
        scan.buffer = firstBlock + 1;
        scan.capacity = kCapacity;
    }
    char *buf = scan.Buf();
    buf[0] = '\n';  // the first token starts at the beginning of a line
    buf[1] = '\0';
    scan.pos = scan.end = 0;
    scan.tokenStart = 1;
    scan.heldValid = scan.holdDue = false;
    scan.startState = kScanStateNormal;
    scan.quick = scan.shortcuts;
    scan.sourceChunkStart = scan.sourceRead;
    scan.bufferChunkStart = 1;
    scan.lastTokenSource = reinterpret_cast<uintptr_t>(scan.sourceRead);
    scan.lastTokenMapped = true;
    scan.generatedFrom = INT_MAX;
    scan.sourcePositionHeld = scan.generatedPositionDue = false;
    scan.lineStart = 1;
    scan.lastTokenHasColumn = false;
    scan.insertedStart = scan.insertedEnd = -1;
    scan.fresh = false;
    NoteWork();
}

// Holds the character after a token that ends at last.
inline void HoldAfter(char *buf, int last)
{
    scan.heldPos = last + 1;
    scan.heldValid = last < scan.end;
    scan.heldChar = buf[last + 1];
    buf[last + 1] = '\0';
}

void Hold() { HoldAfter(scan.Buf(), scan.pos); }

// The token taken ends at pos: its following character is held once
// something is to see its text terminated.
inline void HoldLater() { scan.holdDue = true; }
inline void HoldNow()
{
    if (scan.holdDue) {
        scan.holdDue = false;
        Hold();
    }
}

void Restore()
{
    if (scan.holdDue) {  // nothing was replaced
        scan.holdDue = false;
        return;
    }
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
    std::vector<char> bigger(static_cast<size_t>(capacity) + kBufferSlack + 1);
    std::memcpy(bigger.data(), scan.buffer - 1, static_cast<size_t>(scan.capacity) + kBufferSlack + 1);
    scan.grown.swap(bigger);
    scan.buffer = scan.grown.data() + 1;
    scan.capacity = capacity;
}

// Loading keeps the distance between a buffer position and its source
// address; only moving the buffer (and inserted text) changes it. The
// distance holds for the text after the last insertion; the characters
// before it lie its length lower, and the inserted text itself, which has
// no place in the caller's text, answers the place it was inserted at.
uintptr_t SourceAddress(int bufferPos)
{
    auto linear = [](int p) {
        return reinterpret_cast<uintptr_t>(scan.sourceChunkStart) + static_cast<uintptr_t>(p) -
               static_cast<uintptr_t>(scan.bufferChunkStart);
    };
    if (bufferPos >= scan.insertedEnd)
        return linear(bufferPos);
    if (bufferPos >= scan.insertedStart)
        return linear(scan.insertedEnd);
    return linear(bufferPos) + static_cast<uintptr_t>(scan.insertedEnd - scan.insertedStart);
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
    scan.lastTokenPos -= shift;  // only its column is read from here on
    int length = scan.end - scan.tokenStart + 1;
    if (length > 0)
        std::memmove(scan.Buf(), scan.Buf() + shift, static_cast<size_t>(length));
    scan.tokenStart = 0;
    scan.end = length - 1;
    scan.pos -= shift;
    if (scan.generatedFrom != INT_MAX)
        scan.generatedFrom = std::max(0, scan.generatedFrom - shift);
    scan.lineStart -= shift;
    if (scan.insertedEnd > shift) {
        scan.insertedStart -= shift;
        scan.insertedEnd -= shift;
    } else {
        scan.insertedStart = scan.insertedEnd = -1;  // moved out with what was read
    }
    return shift;
}

// Generated text after the last character loaded, and the sentinel after it.
void AppendGenerated(const char *text, size_t n)
{
    EnsureRoom(scan.end + static_cast<int>(n));
    scan.generatedFrom = std::min(scan.generatedFrom, scan.end + 1);
    std::memcpy(scan.Buf() + scan.end + 1, text, n);
    scan.end += static_cast<int>(n);
    scan.Buf()[scan.end + 1] = '\0';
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
    // Generated source kept for after the source text goes in once the
    // last part of the caller's text is in.
    if (scan.sourceRead == scan.sourceEnd && !scan.afterSource.empty()) {
        n += static_cast<int>(scan.afterSource.size());
        AppendGenerated(scan.afterSource.data(), scan.afterSource.size());
        scan.afterSource.clear();
    }
    scan.Buf()[scan.end + 1] = '\0';
    return n > 0;
}

// The commonest first characters of a token, each with a shortcut of its
// own; the others go by the table of short tokens.
enum Lead : uint8_t { LEAD_OTHER, LEAD_NAME, LEAD_DIGIT, LEAD_LINE_FEED, LEAD_QUOTE, LEAD_PARENTHESIS, LEAD_BRACE };

constexpr Lead LeadOf(unsigned char c)
{
    if (shortcut::Is(c, shortcut::NAME_START))
        return LEAD_NAME;
    if (shortcut::Is(c, shortcut::DIGIT))
        return LEAD_DIGIT;
    switch (c) {
    case '\n': return LEAD_LINE_FEED;
    case '\'':
    case '"': return LEAD_QUOTE;
    case '(': return LEAD_PARENTHESIS;
    case '{': return LEAD_BRACE;
    default: return LEAD_OTHER;
    }
}

struct LeadTable {
    Lead lead[256] = {};
    constexpr LeadTable()
    {
        for (int c = 0; c < 256; ++c)
            lead[c] = LeadOf(static_cast<unsigned char>(c));
    }
};
constexpr LeadTable kLeads;

// Tokens of one or two characters that the automaton decides by the first
// two, from lexgen's table of them (kScanShortTokens, made for the first
// start state, which is the normal one).
static_assert(kScanStateNormal == 0, "the short-token table is the normal state's");

// The rule of the token at text, with its length, or 0.
inline int ShortTokenRule(const unsigned char *text, int &length)
{
    uint8_t e = kScanShortTokens[kScanClassOf[text[0]]][kScanClassOf[text[1]]];
    if (!(e & kScanShortBoth))
        return e;
    // The automaton would read one character more, and load the next
    // chunk to do so at the end of the loaded text: leave that to it.
    length = 2;
    return text[2] != '\0' ? e & ~kScanShortBoth : 0;
}

// A token that a shortcut found: its first position and length, and its
// rule (0: none, the automaton has to tell).
struct Found {
    int at;
    int length;
    int rule;
};

// The token after pos when a shortcut knows it (Reach::Near: rule
// kLookFarther for a word that only a shortcut of the whole reach knows).
// The rules spaces and tabs, runs of either, do nothing, and no other rule
// of the normal state begins with a blank but lone_super, a lone SUPER line
// at the start of a line. So blank runs are passed over without the
// automaton (`at` then lies past them, and the token does not start a
// line), except at the start of a line when an "S" (or the end of the
// loaded text) follows them.
template <shortcut::Reach R = shortcut::Reach::Whole>
[[gnu::always_inline]] inline Found FindShortcut(const char *buf, int pos, bool lineStart)
{
    Found f{pos + 1, 1, 0};
    const auto *text = reinterpret_cast<const unsigned char *>(buf + f.at);
    if (shortcut::Is(text[0], shortcut::BLANK)) {
        int n = 1;
        while (shortcut::Is(text[n], shortcut::BLANK))
            ++n;
        if (lineStart && ((text[n] | 0x20) == 's' || text[n] == '\0'))
            return f;
        f.at += n;
        text += n;
        lineStart = false;
    }
    switch (kLeads.lead[text[0]]) {
    case LEAD_NAME: f.rule = shortcut::Word<R>(text, lineStart, f.length); break;
    case LEAD_DIGIT: f.rule = shortcut::Number(text, f.length); break;
    case LEAD_LINE_FEED: f.rule = shortcut::LineFeeds(text, f.length); break;
    case LEAD_QUOTE: f.rule = shortcut::Quoted(text, f.length); break;
    case LEAD_PARENTHESIS: f.rule = shortcut::Parenthesis(text, f.length); break;
    case LEAD_BRACE: f.rule = shortcut::Brace(text, f.length); break;
    case LEAD_OTHER: f.rule = ShortTokenRule(text, f.length); break;
    default: __builtin_unreachable();  // kLeads holds nothing else
    }
    return f;
}

// Position -1 holds a NUL.
bool StartsALine(const char *buf, int pos) { return buf[pos] == '\n'; }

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

// A rule described by data.
int Apply(const ScanRule &r, const ScanToken &t)
{
    const unsigned char first = static_cast<unsigned char>(t.text[0]);
    int token = r.token == kTheCharacter ? first : r.token;
    if (r.expectOperand >= 0)
        scanContext.expectOperand = r.expectOperand;
    switch (r.value) {
    case ScanValue::Keep: break;
    case ScanValue::TokenNumber: yylval.value = static_cast<uintptr_t>(token); break;
    case ScanValue::Character: yylval.value = first; break;
    case ScanValue::Zero: yylval.value = 0; break;
    case ScanValue::One: yylval.value = 1; break;
    }
    return token;
}

// The rule's action, or what its data says. The commonest rule, word,
// goes without the table; it reads its text by its length.
inline int RunRule(ScanToken &token)
{
    if (token.rule == kRuleWord) {
        scanContext.expectOperand = 0;
        return WordToken(token.text, static_cast<size_t>(token.length));
    }
    const ScanRule &r = kScanRules[token.rule];
    if (!r.action)
        return Apply(r, token);
    if (r.terminated)
        HoldNow();
    return r.action(token);
}

// The token after pos when a shortcut knows it (its following character
// to be held); rule 0 when no shortcut knows it (pos may have moved past
// blanks).
// Most tokens come this way, so it works on locals: every store into the
// buffer would otherwise have the fields read again.
inline ScanToken QuickTake()
{
    char *buf = scan.Buf();
    const int pos = scan.pos;
    Found f = FindShortcut(buf, pos, StartsALine(buf, pos));
    if (!f.rule) {
        scan.pos = f.at - 1;
        return ScanToken{nullptr, 0, 0};
    }
    const int last = f.at + f.length - 1;
    scan.tokenStart = f.at;
    scan.pos = last;
    HoldLater();
    return ScanToken{buf + f.at, f.length, f.rule};
}

// The token after pos by the automaton (its following character to be
// held); rule 0 for a character that no rule takes, -1 at the end of the
// input.
ScanToken AutomatonTake()
{
    const char *buf = scan.Buf();
    int rule = RunAutomaton(buf, StartsALine(buf, scan.pos));
    if (rule >= 0)
        HoldLater();
    return ScanToken{scan.Buf() + scan.tokenStart, scan.pos - scan.tokenStart + 1, rule};
}

// What a returned token needs besides its position when a token's
// position in generated text is held or an observer listens.
[[gnu::noinline]] int FinishWork(int token)
{
    if (scan.sourcePositionHeld) {
        // The token carries its place in the generated text; the run
        // stands at the source's end until the parser asks for more.
        scan.generatedPosition = RunPosition::Now();
        scan.sourcePosition.Restore();
        scan.sourcePositionHeld = false;
        scan.generatedPositionDue = true;
        NoteWork();
    }
    if (scan.observer) {
        HoldNow();  // the listener sees the token as an action does
        scan.observer(token, yylval, scan.observerContext);
    }
    return token;
}

// The column of buffer position p on the current line (0: before it), as
// the line stands in the caller's text: declaration lines inserted on it
// before p take no columns.
int ColumnAt(int p)
{
    int column = p - scan.lineStart + 1;
    if (scan.lineStart <= scan.insertedStart && scan.insertedEnd <= p)
        column -= scan.insertedEnd - scan.insertedStart;
    return std::max(column, 0);
}

// Whether buffer position p lies in generated text: the declaration lines
// inserted last, or the text appended after the source.
bool IsGenerated(int p) { return (scan.insertedStart <= p && p < scan.insertedEnd) || p >= scan.generatedFrom; }

// The last token's column is worked out when asked for (between token
// requests, when the line start and the run's line are still those of the
// token); here the token's place is noted, and its column in the value's
// aux word as a 32-bit number, unclamped (a run of line feeds has moved
// the line start past itself, which leaves it below 1: TokenColumn reads
// that as none; a token of generated text has none), so that the parser's stack knows where each of its tokens
// began.
inline int Finish(int token)
{
    scanContext.lastToken = token;
    scanContext.keywordsEnabled = IsAliasArrow(token) ? 0 : 1;
    const Finfo *f = run.finfo;
    yylval.line = f ? f->line : 0;
    yylval.streamLine = f ? f->streamLine : 0;
    if (token != END_OF_INPUT) {
        int column = scan.tokenStart - scan.lineStart + 1;
        if (scan.lineStart <= scan.insertedStart && scan.insertedEnd <= scan.tokenStart)
            column -= scan.insertedEnd - scan.insertedStart;
        yylval.aux = IsGenerated(scan.tokenStart) ? 0 : static_cast<uint32_t>(column);
        scan.lastTokenPos = scan.tokenStart;
        scan.lastTokenMapped = false;
        scan.lastTokenHasColumn = true;
    } else {
        yylval.aux = 0;
        scan.lastTokenHasColumn = false;
    }
    if (scan.finishWork)
        return FinishWork(token);
    return token;
}

// A fresh run, a generated position to take back, generated declarations
// to insert (before the held character goes back).
void RequestWork()
{
    if (scan.fresh)
        ResetForRun();
    if (scan.generatedPositionDue) {
        scan.generatedPosition.Restore();
        scan.generatedPositionDue = false;
    }
    if (scan.atNextToken) {
        void (*work)() = scan.atNextToken;
        scan.atNextToken = nullptr;
        work();
    }
    NoteWork();
}

// The scanner's loop: every token request that the quick path (yylex)
// does not finish. quickFirst false: the shortcuts have just been asked
// at this position and knew no answer.
[[gnu::noinline]] int ScanLoop(bool quickFirst)
{
    if (scan.slowRequest)
        RequestWork();
    for (;;) {
        Restore();
        ScanToken token = scan.quick && quickFirst ? QuickTake() : ScanToken{nullptr, 0, 0};
        quickFirst = true;
        if (token.rule == 0)
            token = AutomatonTake();
        if (token.rule < 0) {
            scan.endReturned = true;
            return Finish(END_OF_INPUT);
        }
        int result = token.rule ? RunRule(token) : kNoToken;
        if (result != kNoToken)
            return Finish(result);
    }
}

// The quick path's rules that are not done inline: a word that may be a
// keyword, a name the graph has no copy of yet, a small integer, a rule
// with an action.
[[gnu::noinline]] int QuickKeywordOrIdentifier(const char *text, size_t n)
{
    return Finish(KeywordOrIdentifierToken(text, n));
}

[[gnu::noinline]] int QuickNewIdentifier(const char *text, size_t n)
{
    yylval.value = reinterpret_cast<uintptr_t>(MPShared(text, n));
    return Finish(IDENTIFIER);
}

// decimal_number for nine digits or fewer (DecimalNumber's way).
[[gnu::noinline]] int QuickSmallInteger(const char *text, size_t n)
{
    scanContext.expectOperand = 0;
    return Finish(SmallDecimalLiteral(text, n, yylval));
}

// A rule with an action (not a word: those go by QuickWord).
[[gnu::noinline]] int QuickAction(ScanToken token)
{
    const ScanRule &r = kScanRules[token.rule];
    if (r.terminated)
        HoldNow();
    const int result = r.action(token);
    return result != kNoToken ? Finish(result) : ScanLoop(true);
}

// A caught signal ends the run at a run of line feeds.
[[noreturn, gnu::noinline, gnu::cold]] void EndForCaughtSignal()
{
    rirAbortIfSignalCatched();
    std::exit(1);  // not reached: a caught signal ends the process there
}

// The counters stop at the largest line number; true when counter would
// have passed it.
inline bool AddLines(int32_t &counter, int n)
{
    if (counter > INT32_MAX - n) [[unlikely]] {
        counter = INT32_MAX;
        return true;
    }
    counter += n;
    return false;
}

// line_feeds: a run of line feeds is one statement end; the lines are
// counted and the next line begins after it.
inline int LineFeeds(const ScanToken &t)
{
    if (run.signalCaught)
        EndForCaughtSignal();
    scan.lineStart = static_cast<int>(t.text - scan.Buf()) + t.length;
    const int32_t before = run.finfo ? run.finfo->line : run.currentLine;
    bool passed = AddLines(run.currentLine, t.length);
    if (run.finfo) {
        passed = AddLines(run.finfo->line, t.length);
        AddLines(run.finfo->streamLine, t.length);
    }
    if (passed) [[unlikely]]
        LineNumbersPassLimit(before, t.length);
    if (scanContext.keywordContext == 0x3)
        scanContext.keywordContext = 0x1;
    scanContext.expectOperand = 1;
    return EOS;
}

// A word taken by the shortcuts: most are names the graph has a copy of
// already, done here; the rest go on in QuickKeywordOrIdentifier or
// QuickNewIdentifier (WordToken's way, in words.h). Out of line, with the
// registers the lookup takes.
[[gnu::noinline]] int QuickWord(const char *text, size_t n)
{
    scanContext.expectOperand = 0;
    yylval.flags = 0;
    if (KeywordsLookedUp() && MayBeKeyword(text, n))
        return QuickKeywordOrIdentifier(text, n);
    if (run.shortIdentifiers && n > kShortIdentifier)
        n = kShortIdentifier;
    const char *shared = MPSharedFoundReadable16(text, n);
    if (!shared)
        return QuickNewIdentifier(text, n);
    yylval.value = reinterpret_cast<uintptr_t>(shared);
    return Finish(IDENTIFIER);
}

// The token a shortcut found at f (none: the automaton's), taken.
inline int QuickToken(char *buf, Found f)
{
    if (!f.rule) {
        scan.pos = f.at - 1;
        return ScanLoop(false);
    }
    scan.tokenStart = f.at;
    scan.pos = f.at + f.length - 1;
    HoldLater();
    ScanToken token{buf + f.at, f.length, f.rule};
    if (token.rule == kRuleWord)
        return QuickWord(token.text, static_cast<size_t>(token.length));
    if (token.rule == kRuleLineFeeds)
        return Finish(LineFeeds(token));
    if (token.rule == kRuleDecimalNumber && static_cast<size_t>(token.length) <= kSmallDecimalDigits)
        return QuickSmallInteger(token.text, static_cast<size_t>(token.length));
    const ScanRule &r = kScanRules[token.rule];
    if (r.action)
        return QuickAction(token);
    int result = Apply(r, token);
    return result != kNoToken ? Finish(result) : ScanLoop(true);
}

// A word at f.at that the quick path's shortcut left to the whole reach.
// It began a line only if no blanks came before it.
[[gnu::noinline]] int QuickFartherWord(Found f)
{
    char *buf = scan.Buf();
    const bool lineStart = f.at == scan.pos + 1 && StartsALine(buf, scan.pos);
    const auto *text = reinterpret_cast<const unsigned char *>(buf + f.at);
    f.rule = shortcut::Word(text, lineStart, f.length);
    return QuickToken(buf, f);
}

}  // namespace

int scan_actions::LineFeedsAction(ScanToken &token) { return LineFeeds(token); }

// The quick path: a token request in the normal start state, with nothing
// to do first, whose token a shortcut knows and whose rule is a word, a run
// of line feeds or a rule described by data, is answered here. Everything
// else goes on in a function of its own that answers the request, called
// last: the path keeps little across calls, so it needs almost no frame.
int yylex()
{
    if (scan.slowRequest)
        return ScanLoop(true);
    Restore();
    char *buf = scan.Buf();
    const int pos = scan.pos;
    Found f = FindShortcut<shortcut::Reach::Near>(buf, pos, StartsALine(buf, pos));
    if (f.rule == shortcut::kLookFarther)
        return QuickFartherWord(f);
    return QuickToken(buf, f);
}


int ScannerColumnOf(const ScanToken &token) { return ColumnAt(static_cast<int>(token.text - scan.Buf())); }

int ScannerLastTokenColumn(int line)
{
    if (!scan.lastTokenHasColumn || line != run.currentLine || IsGenerated(scan.lastTokenPos))
        return 0;
    // A run of line feeds has already moved the line start past itself.
    return ColumnAt(scan.lastTokenPos);
}

bool ScannerLastTokenGenerated() { return scan.lastTokenHasColumn && IsGenerated(scan.lastTokenPos); }
bool ScannerLastTokenBeginsLine()
{
    if (!scan.lastTokenHasColumn || scan.lineStart < 0 || scan.lastTokenPos < scan.lineStart)
        return false;
    const char *buf = scan.Buf();
    for (int p = scan.lineStart; p < scan.lastTokenPos; ++p)
        if (buf[p] != ' ' && buf[p] != '\t')
            return false;
    return true;
}

bool ScannerOpenBracketString(int *line, int *column)
{
    if (scan.startState != kScanStateString)
        return false;
    *line = scan.bracketLine;
    *column = scan.bracketColumn;
    return true;
}

void ScannerGiveBack(ScanToken &token, int keep)
{
    Restore();
    scan.pos = scan.tokenStart + keep - 1;
    Hold();
    token.length = keep;
}

void ScannerBeginState(int state)
{
    if (state == kScanStateString && scan.startState != kScanStateString) {
        scan.bracketLine = run.currentLine;
        scan.bracketColumn = ColumnAt(scan.tokenStart);
    }
    scan.startState = state;
    scan.quick = scan.shortcuts && state == kScanStateNormal;
    NoteWork();
}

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
    // A run scans as if it were the first: what the previous text ended in
    // (an alias, a class heading, an expression) does not carry over, nor
    // does the last token's value (its flags word stays with later tokens).
    scanContext = ScannerContext{};
    yylval = LData{};
    scan.afterSource.clear();
    scan.endReturned = scan.endReopened = false;
    scan.atNextToken = nullptr;
    LineNumberingReset();
    NoteWork();
}

const char *ScannerGetWindow(int *pos, int *end, int *capacity)
{
    if (scan.fresh)
        ResetForRun();
    HoldNow();
    *pos = scan.pos;
    *end = scan.end;
    *capacity = scan.capacity;
    return scan.Buf();
}

// Generated source is kept within a quarter of the int range, so that the
// buffer's positions and its doubling stay in range.
constexpr size_t kMostGenerated = INT_MAX / 4;

// The text goes after the token's following character when that is loaded:
// it stays where it is (held or not), and so does everything before it. The
// source after the text moves up by its length, text appended after the
// source as well; SourceAddress maps both back.
bool ScannerInsertAfterToken(std::string_view text)
{
    if (scan.fresh)
        ResetForRun();
    if (text.empty())
        return true;
    const size_t n = text.size();
    const size_t last = static_cast<size_t>(scan.end) + n;  // the text's last position once in
    if (n > kMostGenerated || (last >= static_cast<size_t>(scan.capacity) && last > kMostGenerated))
        return false;
    EnsureRoom(static_cast<int>(last));
    const int at = std::min(scan.pos + 2, scan.end + 1);
    char *buf = scan.Buf();
    std::memmove(buf + at + n, buf + at, static_cast<size_t>(scan.end + 1 - at));
    std::memcpy(buf + at, text.data(), n);
    scan.end = static_cast<int>(last);
    buf[scan.end + 1] = '\0';
    scan.bufferChunkStart += static_cast<int>(n);
    scan.insertedStart = at;
    scan.insertedEnd = at + static_cast<int>(n);
    if (scan.generatedFrom != INT_MAX && at <= scan.generatedFrom)
        scan.generatedFrom += static_cast<int>(n);
    return true;
}

bool ScannerAppendAfterSource(const char *text, size_t n)
{
    if (scan.fresh)
        ResetForRun();
    if (n > kMostGenerated || scan.afterSource.size() + static_cast<size_t>(scan.end + 1) + n > kMostGenerated)
        return false;
    if (scan.sourceRead != scan.sourceEnd) {
        scan.afterSource.append(text, n);
        return true;
    }
    AppendGenerated(text, n);
    if (scan.endReturned && n > 0) {
        scan.endReturned = false;
        scan.endReopened = true;
    }
    return true;
}

bool ScannerTakeReopenedEnd()
{
    bool reopened = scan.endReopened;
    scan.endReopened = false;
    return reopened;
}

void ScannerAtNextToken(void (*work)())
{
    scan.atNextToken = work;
    NoteWork();
}

bool ScannerTokenIsAppended(const ScanToken &token)
{
    return token.text - scan.Buf() >= scan.generatedFrom;
}

void HoldSourcePosition()
{
    if (!scan.sourcePositionHeld) {
        scan.sourcePosition = RunPosition::Now();
        scan.sourcePositionHeld = true;
        NoteWork();
    }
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
    return MPShared(text, to - from + 1);  // blocks are often written alike
}

int KeywordContextHas(unsigned bits) { return ContextHas(bits) ? 1 : 0; }

int ScannerExpectOperand() { return scanContext.expectOperand; }

// Keywords stay off right after an alias arrow, whatever the parser says.
void ScannerSetKeywordsEnabled(int on) { scanContext.keywordsEnabled = on && !IsAliasArrow(scanContext.lastToken) ? 1 : 0; }

void ScannerSetTokenObserver(TokenObserver o, void *c)
{
    scan.observer = o;
    scan.observerContext = c;
    NoteWork();
}

void ScannerResetContext() { scanContext = ScannerContext{}; }

uint32_t ScannerKeywordContext() { return scanContext.keywordContext; }

int ScannerKeywordsEnabled() { return KeywordsLookedUp() ? 1 : 0; }

void ScannerUseShortcuts(bool on)
{
    scan.shortcuts = on;
    scan.quick = on && scan.startState == kScanStateNormal;
    NoteWork();
}
