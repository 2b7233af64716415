// The parse trace of `lynrir --trace-parse`: each reduction and each
// reported syntax error, one per line, written to the run's output sink as
// OutputKind::ParseTrace lines.
#pragma once

void ParseTraceEnable(bool on);

extern bool parseTraceOn;
// Whether the parse is traced (checked at every reduction, so kept inline).
inline bool ParseTraced() { return parseTraceOn; }
