// The light preprocessor of the lynrir command: what a hand-written source
// needs before the front end can read it. Comments go, a ";" ending a line
// joins the next one, #include, #define, #undef, #ifdef, #ifndef, #else and
// #endif are carried out, and four common commands are translated
// (DO WHILE, NEXT var, ? list, ?? list). #pragma and #line lines pass
// through byte for byte. Every other directive (#command, #translate, #if,
// ...) is reported as needing the full preprocessor.
//
// The text that comes out keeps the line numbers of the original files:
// lines stay where they were (a joined line is followed by blank lines, a
// comment line becomes blank), and included text is framed by #line
// directives. Columns move only on joined lines and where text was
// replaced; Locate maps a position of the output back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "column_map.h"
#include "diagnostic.h"
#include "source_reading.h"

namespace pp {

struct Define {
    std::string name;
    std::string text;
};

// Reads a file into text (line ends as LF); false with the system's reason.
using FileReader = std::function<bool(const std::string &path, std::string &text, std::string &reason)>;

// A user command or translation applied, for people debugging their rules
// (--trace-pp): where, and the rule's own place and first line.
struct RuleApplied {
    std::string file;
    int line;
    int column;
    std::string ruleFile;
    int ruleLine;
    std::string rule;  // the directive's first line as written
};
using RuleTracer = std::function<void(const RuleApplied &)>;

// A command rule as a note names it: where it is defined, and its pattern
// as written on the directive's first line ("USE <(db)> [VIA <rdd>] ...").
struct CommandForm {
    std::string file;
    int line;
    std::string pattern;
};

// A statement whose first word begins a command (of the standard header,
// an --include file or the file itself) that none of that command's rules
// matched: where its word is, where it ends (the column after its last
// token; INT_MAX when no statement follows it on that line), and the
// command's form with the longest pattern.
struct UnmatchedCommand {
    int line;
    int column;
    int lastLine;
    int endColumn;
    std::shared_ptr<const CommandForm> command;  // one for each rule named
};

// A file read before the preprocessed one, as though it were included at
// its first line: the standard command header, --include FILE. Its rules
// and defines hold for the file; its lines go out framed by #line.
struct Prelude {
    std::string name;  // as messages name it
    std::string path;  // where it is read; empty: text is the file
    std::string text;
};

// What the preludes of a set of options leave defined (PreparePreludes).
struct PreludeState;

struct Options {
    std::vector<std::string> includeDirs;  // -I, searched in order
    std::vector<Define> defines;           // -D
    FileReader readFile;                   // null: read from disk
    // The full preprocessor: #if and #elif, macros with parameters,
    // #error, #warning, #stdout, and the user commands and translations
    // (#command, #translate, ...). Otherwise the light one, which reports
    // those as needing the full preprocessor.
    bool full = false;
    std::vector<Prelude> preludes;  // in order, before the file (full only)
    // Made by PreparePreludes from these same options: the preludes are
    // not read again, what they define holds from the start.
    std::shared_ptr<const PreludeState> prepared;
    RuleTracer trace;               // null: no trace
    // Reading from disk: a larger include is refused (--max-file-size);
    // a byte-order mark at an include's start is no part of its text.
    uint64_t maxFileSize = lyntext::kDefaultMaxFileSize;
};

// A position in the original files.
struct Position {
    std::string file;
    int line;
    int column;
};

struct Result {
    std::string text;                          // for FrontEnd
    lynerr::DiagnosticCollector diagnostics;   // in the order found
    bool HasErrors() const { return diagnostics.HasErrors(); }

    // Where a position of the output lies in the original files. file and
    // line are those the front end names (after #line), column the column
    // in the output line (0: none, which stays 0).
    Position Locate(const std::string &file, int line, int column) const;

    // The files read, the preprocessed one first, by the names messages
    // give them (an include again for every #include that read it; a
    // prelude given as text is none).
    std::vector<std::string> files;
    // The statements left unmatched by the commands their first word
    // begins, by the place of that word (the file's number in `columns`,
    // line, column); the first kUnmatchedCommandsKept only.
    static constexpr size_t kUnmatchedCommandsKept = 4096;
    std::map<std::tuple<uint32_t, int, int>, UnmatchedCommand> unmatchedCommands;
    // The one of them a position of the original files lies in (column 0:
    // the line's end), or null.
    const UnmatchedCommand *UnmatchedCommandAt(const std::string &file, int line, int column) const;
    // The one whose word is at that place, or null.
    const UnmatchedCommand *UnmatchedCommandWordAt(const std::string &file, int line, int column) const;
    // A name longer than the front end's file record keeps (255
    // characters) is given to it in the #line directives as a shorter name
    // of its own, so that its messages can name the file in full: the
    // shorter names, with the full ones. Locate names the files in full.
    std::map<std::string, std::string> longNames;

    // The columns of the lines whose columns moved.
    using Piece = pp::Piece;
    ColumnMap columns;
};

// Preprocess the text of file (the name messages and #line give it).
Result Preprocess(const std::string &file, std::string_view text, const Options &options);

// Reads the preludes of options once, for many files: null when there are
// none, when rules are traced, or when reading them gives a message or
// text of their own (each file then reads them, to have those).
std::shared_ptr<const PreludeState> PreparePreludes(const Options &options);

// The message table of the preprocessor (pp_messages.def).
struct MessageInfo {
    uint32_t code;
    const char *name;
    lynerr::Severity severity;
    const char *text;
};
const std::vector<MessageInfo> &MessageTable();

}  // namespace pp
