// Generated source texts for the benchmarks: realistic routines of
// declarations, assignments, calls, loops, conditions, code blocks, aliases
// and strings, cut to a number of lines.
#pragma once

#include <cstddef>
#include <string>

namespace bench {

enum class CorpusShape {
    Mixed,          // routines of 10 to 40 lines
    OneRoutine,     // a single routine holding every statement
    SmallRoutines,  // routines of a heading, two statements and RETURN
};

// About `lines` lines of source (each ends with a line feed). Without
// aliases the text parses the same with or without the parser's actions
// (an alias expression's action is what turns keywords back on).
std::string MakeCorpus(size_t lines, CorpusShape shape, unsigned seed = 1, bool aliases = true);

// Routines as in CorpusShape::Mixed with a standard command (USE, REPLACE,
// @ ... SAY ... GET, SKIP, SEEK, SET, ?, DO WHILE, INDEX ON, ...) on about
// every fifth line: for the full preprocessor with the standard header.
std::string MakeCommandCorpus(size_t lines, unsigned seed = 1);

// One routine of exactly `statements` statements (of one to five lines
// each) after its heading, then its RETURN.
std::string MakeRoutine(size_t statements, unsigned seed = 1);

}  // namespace bench
