// The words a statement may begin with that the grammar has no rule for:
// two tables, the full preprocessor's commands and the statement keywords.
#include "parser/statement_words.h"

#include <cstdint>
#include <cstring>

#include "edit_distance.h"

namespace {

// The standard commands of the language that only the full preprocessor
// translates (into calls); none of them is a keyword of the grammar.
constexpr const char *kFullPreprocessorCommands[] = {
    "@",       "ACCEPT", "APPEND", "AVERAGE", "CANCEL",  "CLEAR",    "CLOSE",   "COPY",   "COUNT",  "DELETE",
    "DISPLAY", "EJECT",  "ERASE",  "GO",      "GOTO",    "INDEX",    "INPUT",   "JOIN",   "KEYBOARD", "LIST",
    "LOCATE",  "PACK",   "QUIT",   "READ",    "RECALL",  "RELEASE",  "RENAME",  "REPLACE", "RESTORE", "RUN",
    "SAVE",    "SEEK",   "SELECT", "SET",     "SKIP",    "SORT",     "STORE",   "SUM",    "TEXT",   "TOTAL",
    "UPDATE",  "USE",    "WAIT",   "ZAP",
};

enum Rest : uint8_t {
    kAlone = 1,  // a statement of the keyword alone (ENDIF)
    kMore = 2,   // a statement that goes on after it (WHILE cond)
};

struct StatementKeyword {
    const char *word;
    uint8_t rest;
};

// The keywords that begin a statement, a declaration or a routine.
constexpr StatementKeyword kStatementKeywords[] = {
    {"IF", kMore},         {"ELSEIF", kMore},     {"ELSE", kAlone},        {"ENDIF", kAlone},
    {"END", kAlone | kMore}, {"DO", kMore},       {"CASE", kMore},         {"OTHERWISE", kAlone},
    {"ENDCASE", kAlone},   {"WHILE", kMore},      {"ENDDO", kAlone},       {"FOR", kMore},
    {"NEXT", kAlone | kMore}, {"BEGIN", kMore},   {"RECOVER", kAlone | kMore}, {"RETURN", kAlone | kMore},
    {"LOOP", kAlone},      {"EXIT", kAlone},      {"LOCAL", kMore},        {"STATIC", kMore},
    {"PRIVATE", kMore},    {"PUBLIC", kMore},     {"DECLARE", kMore},      {"PARAMETERS", kMore},
    {"MEMVAR", kMore},     {"FIELD", kMore},      {"REQUEST", kMore},      {"ANNOUNCE", kMore},
    {"FUNCTION", kMore},   {"PROCEDURE", kMore},  {"METHOD", kMore},       {"CLASS", kMore},
    {"ENDCLASS", kAlone},
};

bool SameNoCase(std::string_view word, const char *name)
{
    if (word.size() != std::strlen(name))
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (lyntext::FoldCase(word[i]) != name[i])
            return false;
    return true;
}

}  // namespace

const char *FullPreprocessorCommand(std::string_view word)
{
    for (const char *command : kFullPreprocessorCommands)
        if (SameNoCase(word, command))
            return command;
    return nullptr;
}

const char *MisspeltStatementKeyword(std::string_view word, StatementRest rest)
{
    if (FullPreprocessorCommand(word))
        return nullptr;
    const uint8_t wanted = rest == StatementRest::Alone ? kAlone : kMore;
    const char *best = nullptr;
    int bestDistance = 3;
    for (const StatementKeyword &k : kStatementKeywords) {
        if (!(k.rest & wanted))
            continue;
        const int limit = std::strlen(k.word) <= 4 ? 1 : 2;
        const int distance = lyntext::EditDistanceNoCase(word, k.word, limit);
        // Half the word at least stays as written: "i" is no IF.
        if (distance > 0 && distance <= limit && distance < bestDistance && 2 * static_cast<size_t>(distance) < word.size()) {
            best = k.word;
            bestDistance = distance;
        }
    }
    return best;
}
