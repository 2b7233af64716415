// Parse-wide state shared by the semantic actions (reset at every parse).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kSequenceDepth = 512;      // entries of sequenceFlags to start with

struct ParseState {
    int inFunction = 0;            // 1 after a FUNCTION heading
    int inMethod = 0;              // 1 while a method body is parsed
    uint32_t routineParamCount = 0;
    int initializerMode = 0;       // 1 in LOCAL and STATIC declarations
    int32_t loopDepth = 0;
    // Entry d: a BEGIN SEQUENCE body is open at loop depth d. Grows with
    // deeper loops (see SequenceFlag).
    std::vector<uint8_t> sequenceFlags = std::vector<uint8_t>(kSequenceDepth, 0);
    uint8_t initSeen[4] = {};      // by priority 1 to 3
    uint8_t exitSeen[4] = {};
    int32_t classCount = 0;
    char currentClassName[256] = {};  // not reset between parses
    int32_t currentVisibility = 3;    // 1 HIDDEN, 2 PROTECTED, 3 EXPORTED or PUBLISHED
    // The parser's recoveries (RecoveryCount) when the routine being parsed
    // began, and whether its routine-end warnings wait for the next token
    // (routine_support.h).
    uint32_t recoveriesAtRoutine = 0;
    bool routineEndWarningsHeld = false;
    // Routine nodes of the inline methods of the class being declared, in
    // source order; they join the top-level chain after the class node.
    // A class may hold any number of them.
    std::vector<uint32_t> inlineMethods;
};

extern ParseState parse;

// Resets everything but currentClassName.
void ParseStateReset();

// The sequence flag of loop depth d (grown as loops nest deeper).
inline uint8_t &SequenceFlag(int32_t depth)
{
    std::size_t d = depth < 0 ? 0 : static_cast<std::size_t>(depth);
    if (d >= parse.sequenceFlags.size())
        parse.sequenceFlags.resize(d + 1, 0);
    return parse.sequenceFlags[d];
}

// Read by the scanner for a lone SUPER line.
inline int ParserInMethod() { return parse.inMethod; }
