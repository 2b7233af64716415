// The condition of #if and #elif. It holds integers (decimal, 0x hex),
// logicals (.T. .F. .Y. .N.), strings (compared with = == != <> # only, and
// only with strings), defined(NAME) and defined NAME, + - * / %, the
// comparisons, .AND. .OR. .NOT. and !, the signs and parentheses. A name
// that is defined is replaced by its define's text (a define with
// parameters as well), any other name is 0. The operators bind as the
// language's do: .OR. loosest, then .AND., .NOT. (and !), the comparisons,
// + and -, * / and %, the signs tightest; a logical is 1 or 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "line_text.h"
#include "rewrite.h"

namespace pp {

struct ConditionError {
    uint32_t code;
    int line;
    int column;
    std::string insert;
};

struct ConditionValue {
    bool holds = false;  // never when there are errors
    std::vector<ConditionError> errors;
};

// condition: the text after the directive's name, with its origins; end:
// where the line ends, for what is missing there.
ConditionValue EvaluateCondition(const LineText &condition, const DefineTable &defines, Origin end);

}  // namespace pp
