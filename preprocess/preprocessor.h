// The preprocessor's state: what is defined, and the files being read (a
// Source each, an included file's inside its includer's). preprocess.cpp
// reads a file line by line; directives.cpp carries out its directives,
// from a table. The light and the full preprocessor are one: the full one
// (Options::full) carries out more directives and rewrites more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "line_text.h"
#include "preprocess.h"
#include "rewrite.h"
#include "rule_set.h"
#include "statement_rewrite.h"
#include "text_block.h"
#include "token_reader.h"

namespace pp {

struct Conditional {
    bool parentActive;
    bool taken;     // the condition of one of its parts held (#if, #elif ...)
    bool active;
    bool elseSeen;
    int line;
    int column;
    std::string directive;  // "#ifdef NAME", for the message when it is not closed
};

// A file being read: its lines, the line to read next, and what is open in
// it (a block comment, conditionals).
struct Source {
    std::string name;  // as messages and #line name it
    std::string path;  // where it was read (#include "f" looks beside it)
    uint32_t columnFile = 0;  // its number in the column map
    std::vector<std::string_view> lines;
    size_t next = 0;
    LexState lex;
    std::vector<Conditional> conditionals;

    bool Active() const { return conditionals.empty() || conditionals.back().active; }
    int LineNumber() const { return static_cast<int>(next) + 1; }
    bool AtDirective() const;  // the next line is a directive (outside a block comment)
};

// A directive line as its handler gets it.
struct DirectiveLine {
    std::string_view name;   // as written ("IfDef"); empty when no name follows the "#"
    std::string lower;       // in lower case
    int line;
    int column;              // of the "#"
    std::string_view raw;    // the line as it is
    std::string_view text;   // without its comments, from the "#" on
    // The same with the lines a ";" at the end joins to it (the full
    // preprocessor), each character's origin kept; null for a raw one.
    const LineText *logical;
};

// What the preludes leave for the file: see PreparePreludes.
struct PreludeState {
    DefineTable defines;
    RuleSet rules;
    std::vector<TextBlockRule> textBlocks;
    std::vector<std::string> files;  // read, after the file itself
};

class Preprocessor;
// What a directive is carried out by, and what it needs: args reads the
// line's tokens after the name.
using DirectiveHandler = void (Preprocessor::*)(Source &, const DirectiveLine &, TokenReader &args);
struct DirectiveRule {
    std::string_view name;   // lower case
    DirectiveHandler handle;
    bool inSkippedParts;     // carried out where the text is skipped too (the conditionals)
    bool raw;                // not cleaned of comments (passed on as it is)
    bool writesItsLine;      // puts out its line itself; for the others it is left empty
};

class Preprocessor {
public:
    Preprocessor(const Options &options, Result &result);

    void File(const std::string &name, const std::string &path, std::string_view text);
    // After the preludes alone (File of an empty text): what they left,
    // moved out of the preprocessor, which is done with.
    std::shared_ptr<const PreludeState> TakePreludesLeft();

private:
    // Files and lines (preprocess.cpp).
    void Enter(const Source &src, size_t textSize);
    void Leave(const Source &src);
    bool CopyPlainLines(Source &src);
    void LogicalLine(Source &src);
    void Emit(const Source &src, int firstLine, const LineText &line, int joined);
    void Report(uint32_t code, const std::string &file, int line, int column, const std::string &insert);
    bool Read(const std::string &path, std::string &text, std::string &reason) const;
    // The name a #line gives the front end for the file named name.
    std::string LineName(const std::string &name);
    // Options::preludes, before the lines of file (preludes.cpp).
    void Preludes(const Source &file);
    void Take(const PreludeState &left);

    // Directives (directives.cpp).
    static const DirectiveRule kDirectives[];
    static const DirectiveRule kFullDirectives[];  // the full preprocessor's own
    static const DirectiveRule kUnknownDirective;
    static const DirectiveRule kNoDirectiveName;
    const DirectiveRule &RuleFor(const DirectiveLine &d) const;
    void Directive(Source &src);
    int JoinDirectiveLines(Source &src, bool continues, LexState &lex, LineText &text);

    void PassOn(Source &src, const DirectiveLine &d, TokenReader &args);
    void IfDefined(Source &src, const DirectiveLine &d, TokenReader &args);
    void IfNotDefined(Source &src, const DirectiveLine &d, TokenReader &args);
    void Else(Source &src, const DirectiveLine &d, TokenReader &args);
    void EndIf(Source &src, const DirectiveLine &d, TokenReader &args);
    void DefineName(Source &src, const DirectiveLine &d, TokenReader &args);
    void Undefine(Source &src, const DirectiveLine &d, TokenReader &args);
    void Include(Source &src, const DirectiveLine &d, TokenReader &args);
    void UnknownDirective(Source &src, const DirectiveLine &d, TokenReader &args);
    void Malformed(Source &src, const DirectiveLine &d, TokenReader &args);
    // The full preprocessor's (full_directives.cpp).
    void If(Source &src, const DirectiveLine &d, TokenReader &args);
    void ElseIf(Source &src, const DirectiveLine &d, TokenReader &args);
    void UserError(Source &src, const DirectiveLine &d, TokenReader &args);
    void UserWarning(Source &src, const DirectiveLine &d, TokenReader &args);
    void UserNote(Source &src, const DirectiveLine &d, TokenReader &args);
    bool Condition(const Source &src, const DirectiveLine &d, TokenReader &args);

    // User commands and translations (rule_directives.cpp).
    void DefineRule(Source &src, const DirectiveLine &d, TokenReader &args);
    void RecordUnmatchedCommand(uint32_t file, TokenKind kind, std::string_view word, Origin at, Origin end);
    void RemoveRule(Source &src, const DirectiveLine &d, TokenReader &args);
    void ApplyRules(const Source &src, LineText &line);
    bool StaysAsItIs(const Source &src, size_t index);
    void RecordWordAlone(const Source &src, size_t index);
    // Text blocks (text_block.cpp).
    void DefineTextBlock(Source &src, const DirectiveLine &d, TokenReader &args);
    const TextBlockRule *TextBlockStartedBy(std::string_view line) const;
    bool TextBlock(Source &src);

    void OpenConditional(Source &src, const DirectiveLine &d, TokenReader &args, bool whenDefined);
    bool MatchingConditional(const Source &src, const DirectiveLine &d);
    void IncludeFile(const Source &src, const DirectiveLine &d, const std::string &wanted, bool quoted);
    std::vector<std::string> IncludeCandidates(const Source &src, const std::string &wanted, bool quoted) const;
    bool IncludeCycle(const Source &src, const DirectiveLine &d, const std::string &found);

    const Options &options_;
    Result &result_;
    DefineTable defines_;
    RuleSet rules_;
    std::vector<TextBlockRule> textBlocks_;  // in the order defined
    size_t longestTextBlockStart_ = 0;
    StatementRewriter rewriter_;
    // The form each rule a note names has, made once.
    std::unordered_map<const Rule *, std::shared_ptr<const CommandForm>> commandForms_;
    std::vector<Piece> pieces_;  // Emit's, made again for every line
    std::vector<std::string> names_;      // the include stack, as messages name the files
    std::vector<std::string> canonical_;  // the same, as real paths (for cycles)
    uint64_t includedBytes_ = 0;          // the text of every include so far
    bool includesStopped_ = false;        // they passed the limit: no more are read
};

// The real path of a file, or path itself when it has none.
std::string Canonical(const std::string &path);

}  // namespace pp
