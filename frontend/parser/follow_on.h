// What the parser's recoveries from syntax errors leave behind: the
// messages that only follow from an earlier error, which are marked
// follow-on (lynerr::Diagnostic::followOn) so that a viewer can leave them
// out. The engine tells of every recovery; the actions and the component
// model ask how many there were.
#pragma once

#include <cstddef>
#include <cstdint>

// At the start of every parse: no recovery yet, nothing dropped.
void ResetRecoveries();

// The engine, at every recovery (a reported syntax error or one within
// the three shifts after another): it popped the stack entries
// firstPopped..lastPopped of states to shift the error token.
void NoteRecovery(const int *states, ptrdiff_t firstPopped, ptrdiff_t lastPopped);

// The recoveries of this parse so far. A part of the source (a routine, a
// class body) that saw none was read as it was written.
uint32_t RecoveryCount();

// Whether a recovery popped the class declared last (no class has been
// declared since): a method defined without its class name belonged to it,
// so what the parser says about that method's class follows from the error.
bool LastClassDropped();

// A statement whose first word misspells the opening keyword of a block
// (WHLIE x misspells WHILE): the block never opened, so that its closing
// keyword, when it comes, is follow-on as that of a popped block is.
void NoteBlockNotOpened(const char *keyword);

// The engine, for a syntax error on token (on the stack of
// ParserErrorStack): reported as SyntaxError reports it, marked follow-on
// when it only repeats or follows from an earlier mistake:
//   - the token lies in text generated for a class (it would parse in the
//     class it was made for; an earlier error took that class away);
//   - a routine or class heading inside an open block (IF, DO CASE, WHILE,
//     FOR, BEGIN SEQUENCE, or a class's inline method) that the recovery
//     stays inside: the end of the input reports the block as not closed,
//     naming it;
//   - a closing keyword (or ELSE, CASE, ...) of a block whose opening
//     keyword an earlier recovery popped.
void ReportSyntaxError(int token);
