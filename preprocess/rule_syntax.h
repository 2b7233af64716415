// A user command or translation as its directive defines it:
//   #command / #xcommand / #translate / #xtranslate  PATTERN => RESULT
// read into a pattern (literals, match markers, optional clauses) and a
// result (written text, result markers, optional result clauses), or into
// the first problem found, at its place in the directive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "line_text.h"
#include "token_reader.h"

namespace pp {

enum class RuleKind : uint8_t {
    Command,      // matches a whole statement
    Translation,  // matches anywhere in a statement
};

// A token of a pattern written as it is. A word (a name, or a dotted word
// such as .AND.) is kept in upper case and matches in any case.
struct Literal {
    TokenKind kind;
    bool word;
    std::string text;
};

enum class MatchKind : uint8_t {
    Literal,
    Regular,     // <id>: one expression
    List,        // <id,...>: expressions separated by commas
    Restricted,  // <id: W1, W2>: one of the words
    Wild,        // <*id*>: the rest of the statement
    Extended,    // <(id)>: a parenthesised expression, or a name, string or number as it is
    Clause,      // [ ... ]
};

struct PatternItem {
    MatchKind kind;
    Literal literal;                            // Literal
    int marker = -1;                            // the markers
    std::vector<std::vector<Literal>> choices;  // Restricted: each a run of literals
    std::vector<PatternItem> body;              // Clause
    // A marker: the literals that may come right after its text, at which
    // an expression stops (from the pattern, after reading it; shared by
    // the markers that end the clauses of a run).
    std::shared_ptr<const std::vector<Literal>> stops;
};

enum class ResultKind : uint8_t {
    Literal,
    Regular,    // <id>: the matched text
    Dumb,       // #<id>: the matched text in quotes
    Normal,     // <"id">: each list element in quotes
    Smart,      // <(id)>: in quotes unless parenthesised
    Blockify,   // <{id}>: {|| element }
    Logify,     // <.id.>: .T. when matched, .F. when not
    Clause,     // [ ... ]: once per match of its markers
};

struct ResultItem {
    ResultKind kind;
    uint32_t lead = 0;          // blanks before it as written
    TokenKind tokenKind = TokenKind::Punctuation;
    std::string_view text;      // Literal: into the rule's text
    int marker = -1;
    std::vector<ResultItem> body;  // Clause
    std::vector<int> markers;      // Clause: the markers it (and the clauses in it) names
};

struct MarkerInfo {
    std::string name;  // upper case
    MatchKind kind;
    bool optional;     // inside an optional clause: one match for each time the clause matched
};

struct Rule {
    RuleKind kind;
    bool wholeWords;      // the #x forms: no abbreviations
    std::string file;     // where it was defined
    int line;
    std::string written;  // the directive's first line as written
    std::string form;     // its pattern as a note shows it (CommandPattern)
    std::string text;     // the directive's text, which result literals point into
    std::vector<PatternItem> pattern;  // begins with a Literal
    std::vector<ResultItem> result;
    std::vector<MarkerInfo> markers;
    // The WordBits of the words the pattern needs after its first token
    // (outside optional clauses): a statement without them all cannot match.
    uint64_t neededWords = 0;
};

// One of 64 bits for a word, from its first four letters in upper case
// (those an abbreviation shares with the word it stands for).
inline uint64_t WordBit(std::string_view word)
{
    uint64_t key = word.size() < 4 ? word.size() : 4;
    for (size_t i = 0; i < word.size() && i < 4; ++i) {
        const char c = word[i];
        key = key * 131 + static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return uint64_t{1} << ((key * 0x9E3779B97F4A7C15ULL) >> 58);
}

struct RuleProblem {
    uint32_t code;
    int line;
    int column;
    std::string insert;
};

// The directive named directive ("#command"), whose pattern begins at
// `from` in text (the directive with its joined lines, each character's
// origin kept). withResult: PATTERN => RESULT; otherwise PATTERN alone (the
// #un... forms, which take the text up to a "=>" if there is one).
// Null with the problem.
std::unique_ptr<Rule> ReadRule(const LineText &text, size_t from, std::string_view directive, RuleKind kind,
                               bool wholeWords, bool withResult, RuleProblem &problem);

// Whether two patterns are the same (markers by kind, not by name).
bool SamePattern(const std::vector<PatternItem> &a, const std::vector<PatternItem> &b);

// Whether input token t is the literal: a word in any case, or in the
// forms without x an abbreviation of it to four letters or more; any
// other token exactly.
bool LiteralMatches(const Literal &literal, TokenKind kind, std::string_view text, bool wholeWords);

}  // namespace pp
