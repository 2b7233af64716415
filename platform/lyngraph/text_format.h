// Pieces the printers share: quoting texts for each output form, numbers,
// operator symbols, and the per-node data words.
#pragma once

#include <cstdio>
#include <string>

#include "lyngraph.h"

namespace lyngraph {

// "text" with C-style escapes; bytes from 0x80 pass unchanged. null: null.
void AppendQuoted(std::string &out, const char *text);
// A JSON string: quote, backslash and control characters escaped (\u00XX),
// valid UTF-8 kept, any other byte taken as the code point of its value.
// null: null.
void AppendJsonString(std::string &out, const char *text);
// Text for a DOT label (inside its quotes), cut after maxBytes bytes.
void AppendDotText(std::string &out, const char *text, size_t maxBytes);

// The shortest decimal form that reads back as the same double.
void AppendDouble(std::string &out, double value);
void AppendNumber(std::string &out, long long value);
void AppendUnsigned(std::string &out, unsigned long long value);

// The source symbol of an operator code, or null for an unknown code.
const char *OperatorSymbol(intptr_t code);

// The kind's table name, or "kind_N" for a number no kind uses.
void AppendKindName(std::string &out, unsigned kind);

// The named bits of a node's flags as "NAME|NAME|0xREST" (the rest: set
// bits without a name); nothing for a kind without named bits or flags 0.
// Returns whether it appended.
bool AppendFlagNames(std::string &out, unsigned kind, uint32_t flags);

inline const char *TextOf(uintptr_t word) { return reinterpret_cast<const char *>(word); }
inline const REAL64 *RealOf(uintptr_t word) { return reinterpret_cast<const REAL64 *>(word); }
inline const SLOOP *LoopOf(uintptr_t word) { return reinterpret_cast<const SLOOP *>(word); }
// WHILE records use only cond and body.
inline bool IsWhileLoop(const SNODE &n) { return n.kind == NK_WHILE; }

inline void Write(FILE *out, const std::string &text) { std::fwrite(text.data(), 1, text.size(), out); }

}  // namespace lyngraph
