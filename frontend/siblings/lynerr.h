// lynerr: the message library. Reports numbered errors and warnings, counts
// them per run, and offers a debug heap with live-block accounting.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "diagnostic.h"

// Message codes, named MSG_<NAME>, from the one message table.
enum MessageCode : uint32_t {
#define MESSAGE(code, name, severity, text) MSG_##name = code,
#include "messages.def"
#undef MESSAGE
};

void ErrInstall(char *fileName);
// The name of the file the current line counts in (a #line directive
// changes it), or null: the front end installs it with its file record. A
// message that gives no file names that file, else the file of ErrInstall.
void ErrSetCurrentFile(const char *(*currentFile)());
void printMessage(unsigned long code, unsigned long arg, ...);
void Qe2Error(uint32_t code, const char *file, int line, const char *text, int column);
void Qe2Warning(uint32_t code, const char *file, int line, const char *text, int column);
void Qe2Va1Error(uint32_t code, const char *file, int line, int column, const char *insert);
void Qe2Va1Warning(uint32_t code, const char *file, int line, int column, const char *insert);
// A note on the message reported last in this run (what an error at the end
// of the input leaves open, and where it began); column 0 when unknown.
void Qe2Note(const char *file, int line, int column, const char *text);

void *ndbgmalloc(unsigned int size);
void *ndbgrealloc(void *block, unsigned int size);
void ndbgfree(void *block);

namespace lynerr {

// The table entry of a code; null for a code the table does not hold.
struct MessageInfo {
    uint32_t code;
    const char *name;
    Severity severity;
    const char *text;
};
const MessageInfo *Lookup(uint32_t code);
const std::vector<MessageInfo> &Table();

// What the hook of ErrSetCurrentFile answers; null without one.
const char *CurrentFileName();

// "FILE:LINE: error: TEXT [E0204]" ("FILE:LINE:COLUMN: ..." with a column),
// followed by " (follow-on)" for a follow-on message.
std::string Format(const Diagnostic &m);
// "FILE:LINE: note: TEXT"
std::string FormatNote(const Diagnostic &n);

// The messages of a run are kept (RunMessages) and handed to one consumer
// as they are reported: by default one that prints them on stderr.
// SetOutput prints them on out instead (null: nothing is printed);
// SetConsumer hands them to a consumer of the caller's (null: none).
void SetOutput(FILE *out);
void SetConsumer(DiagnosticConsumer *consumer);
DiagnosticConsumer *Consumer();
const std::vector<Diagnostic> &RunMessages();
int ErrorCount();    // in this run (since the last ErrInstall)
int WarningCount();
int TotalErrorCount();  // in the whole process

// Follow-on messages. While a FollowOnScope made with true lives, every
// message reported is marked follow-on (Diagnostic::followOn).
class FollowOnScope {
public:
    explicit FollowOnScope(bool on);
    ~FollowOnScope();
    FollowOnScope(const FollowOnScope &) = delete;
    FollowOnScope &operator=(const FollowOnScope &) = delete;

private:
    bool on_;
};
// A message that stands only if what comes next bears it out (a routine
// ended by a token that may turn out to be a syntax error): held back
// until SettleProvisional reports it, marked follow-on when asked. Any
// other message reported first settles it unmarked before itself, so the
// messages keep the order of their reports.
void ReportProvisional(uint32_t code, const char *file, int line, int column, const char *insert);
void SettleProvisional(bool followOn);

// Debug heap accounting; FailAfter(n) makes the allocation after n more
// succeed-calls fail (tests of out-of-memory paths); -1 disables.
// Allocations counts the calls of ndbgmalloc and ndbgrealloc that got
// memory, over the whole process.
long HeapLiveBlocks();
long HeapLiveBytes();
long HeapAllocations();
void HeapFailAfter(long n);

}  // namespace lynerr
