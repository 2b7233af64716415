/*
 * Routes output lines to the running compile's sink, dropping them when none is set; the sink
 * defined here writes only the text to stdout.
 */
#include "driver/output_sink.h"

#include <cstdio>

#include "driver/run_state.h"

void StandardOutputSink::Write(const OutputLine &line)
{
    std::fwrite(line.text.data(), 1, line.text.size(), stdout);
}

void EmitOutputIn(OutputKind kind, std::string_view file, int32_t line, std::string_view text)
{
    if (run.output)
        run.output->Write({kind, file, line, text});
}

void EmitOutput(OutputKind kind, int32_t line, std::string_view text)
{
    if (run.output)
        EmitOutputIn(kind, MessageFileName(), line, text);
}
