// Run-wide state of the compile run under way (one run at a time).
#pragma once

#include <csignal>
#include <cstdint>

#include "lynrir/lynrir.h"

struct _sgraph;
class OutputSink;

struct RunState {
    _sgraph *currentGraph = nullptr;   // the graph every action builds into
    OutputSink *output = nullptr;      // the run's output sink; null between runs
    Finfo *finfo = nullptr;            // the live file-information record
    Finfo spareFinfo = {};             // the record when the debug heap has none
    char currentFileName[128] = {};    // file named in positioned messages
    int32_t currentLine = 0;           // line the scanner has reached
    bool linesPastLimit = false;       // the line counters stopped at INT32_MAX, with lines beyond it
    int shortIdentifiers = 0;          // 1: identifiers keep 10 characters
    volatile std::sig_atomic_t signalCaught = 0;  // never cleared
    uint32_t runtimeInstalled = 0;
};

extern RunState run;

// A new file record for name (cut to 255 characters), line and streamLine 1,
// from the debug heap; it replaces (and releases) the current record. When
// the heap has no memory for it, the library's one spare record serves
// (FinfoIsSpare), so that the run still knows its file and lines; the
// caller reports the shortage.
Finfo *FinfoReplace(const char *name);
bool FinfoIsSpare();
// Release the current record; GetFinfo() then answers null.
void FinfoRelease();
// The line before `line`. Past the largest line number the counters stay
// at it (a #line near the limit, then more lines), and so does this.
inline int32_t LineBefore(int32_t line);

// Copy name into currentFileName, cut to 127 characters.
void SetCurrentFileName(const char *name);
// The file positioned messages name: the current file record's name (its
// 255 characters), so that every message of a file names it alike however
// long its name; currentFileName when no record could be made.
const char *MessageFileName();

inline int32_t LineBefore(int32_t line)
{
    if (line == INT32_MAX && run.linesPastLimit)
        return line;
    return static_cast<int32_t>(static_cast<uint32_t>(line) - 1u);
}
