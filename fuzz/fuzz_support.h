// What the fuzz targets share: the option table as the command defines it,
// a compile run through FrontEnd on a copy of the input that is exactly as
// long as the input (so a read past its end is caught), and the run's
// rendering (graph by the text printer, then the messages).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lyngraph.h"

namespace fuzzing {

// The first byte of a front-end input chooses the settings of its run.
enum Setting : uint8_t {
    kImplicitMain = 0x01,   // option 8
    kElseMarkers = 0x02,    // option 15 with the value 0x100
    kWarnMethodClass = 0x04,  // option 18
    kLongNames = 0x08,      // option 23
    kTokenListing = 0x10,   // every token formatted as --tokens lists it
    kParseTrace = 0x20,     // every reduction traced, as --trace-parse
    kComponentTrace = 0x40, // the calls into the component model listed
    kPrinters = 0x80,       // options 42 and 43, and the graph in all three forms
};

// Stops the process with a message on standard error (libFuzzer saves the
// input that got there).
[[noreturn]] void Fail(const char *what, const std::string &detail = {});

// Options defined as the command defines them (all 64, off), then 8, 15,
// 18 and 23 by settings; option 44 (the .dtl files) stays off.
void DefineOptions(uint8_t settings);

// A documentation section that a run's sink took (OutputKind::Documentation).
struct DocumentationLine {
    std::string file;
    int line;
    std::string text;
};

// A compile run of text under settings. With documentation, option 44 is
// on and the run's sink takes the sections into it (no file is written).
// The graph belongs to the caller (SgraphDelete).
_sgraph *Compile(const uint8_t *text, size_t size, uint8_t settings, const char *file = "fuzz.src",
                 std::vector<DocumentationLine> *documentation = nullptr);

// The graph as the command's --dump-graph=text writes it, then one line per
// message of the run.
std::string Rendered(_sgraph *g);

// Debug-heap blocks and component-string blocks still out.
struct LiveBlocks {
    long heap;
    long strings;
    bool operator==(const LiveBlocks &) const = default;
};
LiveBlocks CountLiveBlocks();

// After an empty compile (the component model then holds only the run's
// file name): what a run may leave behind. The first call fixes the
// expected counts, later calls fail when they differ.
void ExpectNothingLeftBehind();

// The input with __TIME__ and __DATE__ read as __LINE__ and __FILE__
// (same lengths): targets that compare two runs of a text must not see the
// clock move between them.
std::string WithoutClock(const uint8_t *data, size_t size);

// Splits an input into two at the first "\xFF\xFE\xFD\xFC", or in the
// middle when it holds none.
struct Halves {
    const uint8_t *first;
    size_t firstSize;
    const uint8_t *second;
    size_t secondSize;
};
Halves Split(const uint8_t *data, size_t size);

}  // namespace fuzzing
