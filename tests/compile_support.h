// Test support: compile a source text through FrontEnd and render what it
// built, so fixtures can state a source text, its graph and its messages.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "lyngraph.h"
#include "lynerr.h"
#include "lynrir/lynrir.h"

// Defined in the sanitizer build, where tests that lean on speed or on the
// heap's own figures scale themselves down.
#if defined(__SANITIZE_ADDRESS__)
#define LYNRIR_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LYNRIR_UNDER_ASAN 1
#endif
#endif

namespace testing_support {

// The options the command defines, by number; on by default: 8 and 23.
struct CompileOptions {
    bool implicitMain = true;   // option 8
    bool longNames = true;      // option 23
    int option15 = -1;          // -1: off; else set with this value
    bool option18 = false;
    bool documentation = false;  // option 44: the .dtl of published classes
    bool dumpBuffer = false;     // options 42 and 43: the scanner's buffer and the graph on stdout
};

struct Compiled {
    _sgraph *graph = nullptr;
    std::vector<lynerr::Diagnostic> messages;
    std::string stdoutText;  // what FrontEnd would have printed on standard output
    std::string trace;       // the parse trace's lines (ParseTraceEnable)

    Compiled() = default;
    Compiled(const Compiled &) = delete;
    Compiled &operator=(const Compiled &) = delete;
    Compiled(Compiled &&o) noexcept;
    ~Compiled();

    // The whole top-level chain, rendered (see RenderTree).
    std::string Tree() const;
    // The messages, as MessageCodes() lists them.
    std::string Codes(bool withText = false) const;
    // The error lines of Codes() only (programs of a statement or two form
    // a MAIN that warns it has no RETURN; tests of errors look past that).
    std::string Errors() const;
    // The tree of the newest node of a kind, without the nodes chained
    // after it.
    std::string Newest(unsigned kind) const;
};

// A fixture: a source text, the rendering of what it builds and its
// message codes (Codes()).
struct Fixture {
    const char *name;
    const char *source;
    const char *tree;
    const char *codes;
};

// The whole top-level chain; the body of the implicit MAIN only.
std::string WholeTree(const Compiled &c);
std::string MainBody(const Compiled &c);

// Compile each fixture and compare its rendering and messages.
void ExpectFixtures(std::span<const Fixture> fixtures, std::string (*render)(const Compiled &),
                    const CompileOptions &options = {});

// One line per message: "E0204 12" (code number and line); with text,
// "E0204 12 text".
std::string MessageCodes(const std::vector<lynerr::Diagnostic> &messages, bool withText = false);

// The graph as the command's --dump-graph=text prints it, then the messages
// as it reports them, one line each.
std::string GraphTextAndMessages(_sgraph *g, const std::vector<lynerr::Diagnostic> &messages);

// A source text as a file holds it: every statement ends with a line end.
std::string WithLineEnd(const std::string &source);

// Define the options (all 64, as the command does), then set them as
// options has them.
void DefineOptions(const CompileOptions &options = {});

// Define the options and compile text as file, the run's output caught
// (stdoutText, trace).
Compiled Compile(const std::string &text, const CompileOptions &options = {},
                 const char *file = "test.src");

// Compile text and return the calls it made into the component model, in
// order, one per line of the call listing, with node arguments shown as
// "#N" (their index numbers are the graph's business).
std::vector<std::string> ComponentCalls(const std::string &text, const CompileOptions &options = {});

// Render the chain starting at node as an indented tree without node
// indices: one line per node, "kind data flags=0x.. @line" (an operator
// code as its token's name: "binary_op CHAR_PLUS"), children
// indented under their role (data:, var:, init:, cond:, incr:, body:,
// left:, right:), next siblings at the same depth; a node met again prints
// as "-> kind @line".
std::string RenderTree(_sgraph *g, uintptr_t node);

}  // namespace testing_support
