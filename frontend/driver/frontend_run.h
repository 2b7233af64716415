// One compile run, for callers in C++: FrontEnd with the caller's output
// sink instead of standard output.
//
// The front end runs one compile at a time per process: its state (the run
// record, the scanner, the parser's stacks, the component model, the
// message library's run) is one per process, and a run reads the option
// table as it finds it. A caller that wants a result that depends only on
// its arguments sets the options it needs before each run and calls
// FrontEndForgetEarlierRuns (the command's CompileUnit does both).
#pragma once

#include "driver/output_sink.h"
#include "lynrir/lynrir.h"

struct _sgraph;

// The graph (the caller's to delete), or null without a file name. The
// sink receives every line the run writes; it is the run's until the run
// returns.
_sgraph *FrontEndRun(char *fileName, _codebuf *buf, OutputSink &sink);

// Forget what the front end carries from one run to the next by design:
// the last class declared, to which a later run's METHOD without a class
// name is assigned. (The scanner's context flags start afresh at every run.)
void FrontEndForgetEarlierRuns();
