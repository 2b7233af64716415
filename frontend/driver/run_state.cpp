// The run-wide state, the file-information record and the process exports.
#include <cstdlib>
#include <cstring>

#include "driver/run_state.h"
#include "lynerr.h"
#include "lynzore.h"

RunState run;

namespace {

constexpr uint32_t kVersion = 0x0200038A;  // 2.0, build 906

// Cuts from to capacity - 1 bytes and terminates it: with capacity 128, a name of 200 characters
// keeps 127. A null from gives an empty text; capacity must be at least 1, or the subtraction
// wraps.
void CopyCut(char *to, size_t capacity, const char *from)
{
    size_t n = from ? std::strlen(from) : 0;
    if (n > capacity - 1)
        n = capacity - 1;
    if (n)
        std::memcpy(to, from, n);
    to[n] = '\0';
}

// What a message that gives no file names: the current record's file.
const char *RecordFileName() { return run.finfo ? run.finfo->name : nullptr; }

}  // namespace

Finfo *FinfoReplace(const char *name)
{
    // The old record goes before name is read, so name must not point into it, and line counts
    // still needed must be saved first.
    FinfoRelease();
    auto *f = static_cast<Finfo *>(ndbgmalloc(sizeof(Finfo)));
    if (!f)
        f = &run.spareFinfo;
    CopyCut(f->name, sizeof f->name, name);
    f->line = 1;
    f->streamLine = 1;
    run.finfo = f;
    ErrSetCurrentFile(RecordFileName);
    return f;
}

bool FinfoIsSpare() { return run.finfo == &run.spareFinfo; }

void FinfoRelease()
{
    // The spare record is a member of run, not a heap block, so it must never reach ndbgfree.
    if (run.finfo && !FinfoIsSpare())
        ndbgfree(run.finfo);
    run.finfo = nullptr;
}

void SetCurrentFileName(const char *name)
{
    CopyCut(run.currentFileName, sizeof run.currentFileName, name);
}

const char *MessageFileName() { return run.finfo ? run.finfo->name : run.currentFileName; }

extern "C" {

uint32_t qe2RIRVersion(void) { return kVersion; }

Finfo *GetFinfo(void) { return run.finfo; }

void rirRtlaInstalled(unsigned long installed)
{
    run.runtimeInstalled = static_cast<uint32_t>(installed);
}

void rirSignalWasCatched(void) { run.signalCaught = 1; }

void rirAbortIfSignalCatched(void)
{
    // rirSignalWasCatched only sets the flag; the process ends here, with status 1, when the
    // caller polls.
    if (!run.signalCaught)
        return;
    if (run.runtimeInstalled)
        __sysExit(1);
    std::exit(1);
}

}  // extern "C"
