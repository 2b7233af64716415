// Test support: the output sink of a run, for tests that drive parts of the
// front end (the scanner, the parser, the component model) outside
// FrontEnd. While an OutputToStandardOutput is alive, the lines those
// parts write go to standard output, as in a run of FrontEnd.
#pragma once

#include "driver/output_sink.h"
#include "driver/run_state.h"

namespace testing_support {

class OutputToStandardOutput {
public:
    OutputToStandardOutput() : previous_(run.output) { run.output = &sink_; }
    ~OutputToStandardOutput() { run.output = previous_; }
    OutputToStandardOutput(const OutputToStandardOutput &) = delete;
    OutputToStandardOutput &operator=(const OutputToStandardOutput &) = delete;

private:
    StandardOutputSink sink_;
    OutputSink *previous_;
};

}  // namespace testing_support
