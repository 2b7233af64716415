// Follow-on syntax errors: the blocks that recoveries popped, and the
// tokens whose syntax errors only repeat or follow from an earlier one.
#include "parser/follow_on.h"

#include <array>
#include <cstring>

#include "lexer/scanner.h"
#include "lexer/tokens.h"
#include "lynerr.h"
#include "parser/engine_tables.h"
#include "parser/parse_state.h"
#include "parser/parser.h"
#include "parser/syntax_error.h"

namespace {

enum Block : uint8_t { kIf, kCase, kWhile, kFor, kSequence, kClass, kBlockCount };
constexpr uint8_t Bit(Block b) { return static_cast<uint8_t>(1u << b); }

// A block's first keyword on the stack; IF "(" is the inline IF of an
// expression, CASE only after DO opens a block.
struct Opener {
    int token;
    int after;      // the symbol that must stand right below it, or 0
    int notBefore;  // a symbol that must not stand right above it, or 0
    Block block;
};
constexpr Opener kOpeners[] = {
    {IF, 0, '(', kIf},       {CASE, DO, 0, kCase},      {WHILE, 0, 0, kWhile},
    {FOR, 0, 0, kFor},       {BEGIN, 0, 0, kSequence},  {CLASS, 0, 0, kClass},
};

// The keywords that continue or close a block: without the block they are
// syntax errors.
struct Continuation {
    int token;
    uint8_t blocks;  // the blocks it belongs to
    bool closes;     // it ends one of them
};
constexpr Continuation kContinuations[] = {
    {ELSE, Bit(kIf), false},
    {ELSEIF, Bit(kIf), false},
    {ENDIF, Bit(kIf), true},
    {CASE, Bit(kCase), false},
    {OTHERWISE, Bit(kCase), false},
    {ENDCASE, Bit(kCase), true},
    {ENDDO, Bit(kWhile), true},
    {NEXT, Bit(kFor), true},
    {RECOVER, Bit(kSequence), false},
    {END, Bit(kIf) | Bit(kCase) | Bit(kWhile) | Bit(kSequence), true},
    {ENDCLASS, Bit(kClass), true},
};

// The opening keywords as a misspelt statement word names them (DO is left
// out: it may have meant DO CASE, DO WHILE or a call).
struct OpeningWord {
    const char *keyword;
    Block block;
};
constexpr OpeningWord kOpeningWords[] = {
    {"IF", kIf}, {"WHILE", kWhile}, {"FOR", kFor}, {"BEGIN", kSequence}, {"CLASS", kClass},
};

// The tokens that begin a routine or a class: never inside a block.
constexpr int kHeadings[] = {FUNCTION, PROCEDURE, INIT_PROCEDURE, EXIT_PROCEDURE, METHOD, CLASS_METHOD, CLASS};

struct Recoveries {
    uint32_t count = 0;
    // Blocks whose opening keyword a recovery popped and whose closing
    // keyword has not been met as a syntax error yet, by kind.
    std::array<uint32_t, kBlockCount> dropped = {};
    // The classes declared (parse.classCount) when a recovery last popped a
    // class; -1 when none has.
    int32_t classesAtClassDropped = -1;
};
Recoveries recoveries;

int SymbolAt(const int *states, ptrdiff_t k, ptrdiff_t top)
{
    return k >= 0 && k <= top ? yychk[states[k]] : 0;
}

// The block a stack entry opens, or kBlockCount.
Block OpenedAt(const int *states, ptrdiff_t k, ptrdiff_t top)
{
    const int symbol = SymbolAt(states, k, top);
    for (const Opener &o : kOpeners) {
        if (symbol != o.token || (o.after && SymbolAt(states, k - 1, top) != o.after) ||
            (o.notBefore && SymbolAt(states, k + 1, top) == o.notBefore))
            continue;
        return o.block;
    }
    return kBlockCount;
}

bool IsHeading(int token)
{
    for (int h : kHeadings)
        if (h == token)
            return true;
    return false;
}

// A heading inside an open block that the recovery will stay in: the entry
// it pops to (the first from the top that shifts the error token, as the
// engine finds it) lies above the block's first keyword. Not a heading in a
// class body, which the recovery leaves: there the heading's error is the
// one that tells.
bool HeadingInsideOpenBlock(int token)
{
    if (!IsHeading(token))
        return false;
    const ParseStackView stack = ParserErrorStack();
    ptrdiff_t target = stack.top;
    while (target >= 0 && ParseShiftTarget(stack.states[target], YYERRCODE) < 0)
        --target;
    for (ptrdiff_t k = target; k > 0; --k)
        if (OpenedAt(stack.states, k, stack.top) != kBlockCount)
            return true;
    return false;
}

// A continuation of a block that a recovery popped; a closing keyword
// takes the block off the count.
bool ContinuesDroppedBlock(int token)
{
    bool found = false;
    for (const Continuation &c : kContinuations) {
        if (c.token != token)
            continue;
        for (int b = 0; b < kBlockCount && !found; ++b) {
            if (!(c.blocks & Bit(static_cast<Block>(b))) || recoveries.dropped[b] == 0)
                continue;
            found = true;
            if (c.closes)
                --recoveries.dropped[b];
        }
    }
    return found;
}

}  // namespace

void ResetRecoveries() { recoveries = Recoveries{}; }

void NoteRecovery(const int *states, ptrdiff_t firstPopped, ptrdiff_t lastPopped)
{
    ++recoveries.count;
    for (ptrdiff_t k = firstPopped; k <= lastPopped; ++k) {
        Block b = OpenedAt(states, k, lastPopped);
        if (b != kBlockCount)
            ++recoveries.dropped[b];
        if (b == kClass)
            recoveries.classesAtClassDropped = parse.classCount;
    }
}

void NoteBlockNotOpened(const char *keyword)
{
    for (const OpeningWord &w : kOpeningWords)
        if (std::strcmp(w.keyword, keyword) == 0)
            ++recoveries.dropped[w.block];
}

uint32_t RecoveryCount() { return recoveries.count; }

bool LastClassDropped() { return recoveries.classesAtClassDropped == parse.classCount; }

void ReportSyntaxError(int token)
{
    // Every rule is asked, so that a closing keyword is taken off the count
    // whatever else makes the error follow-on.
    const bool dropped = ContinuesDroppedBlock(token);
    const bool followOn = ScannerLastTokenGenerated() || HeadingInsideOpenBlock(token) || dropped;
    lynerr::FollowOnScope scope(followOn);
    SyntaxError("syntax error", token);
}
