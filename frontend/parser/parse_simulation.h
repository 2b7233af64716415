// A parse run ahead on the engine's stack as a syntax error left it: what
// the tables would do with a token there, without touching the engine.
// The entries of the stack stay as they are; a reduction pops entries by
// moving a floor down, and the states pushed live in a list of their own.
#pragma once

#include <vector>

#include "parser/parser.h"

class SimulatedParse {
public:
    // From entries 0 to top of the stack (top >= 0).
    SimulatedParse(const ParseStackView &stack, int top);

    enum class Step { Shifted, Accepted, Rejected };
    // With token as the lookahead, reduce as the tables say until the top
    // state shifts it (Shifted: it is pushed) or has no action for it
    // (Rejected; also after a bounded number of steps). Accepted: the end
    // of the input where the grammar is complete.
    Step Feed(int token);

    // Whether rule was reduced while every entry of the stack it started
    // from was still in place (by symbols fed, not by what lay below).
    bool ReducedAbove(int rule) const;

private:
    int State() const { return pushed_.empty() ? states_[floor_] : pushed_.back(); }
    bool Pop(int n);

    const int *states_;
    int start_;               // the top it started from
    int floor_;               // entries 0 to floor_ of the stack are below pushed_
    std::vector<int> pushed_;
    std::vector<int> reducedAbove_;
};
