// Words: what a recognised keyword does, and the word rule's action.
#include <cstring>

#include "component/component_model.h"
#include "driver/run_state.h"
#include "lexer/keywords.h"
#include "lexer/scanner_actions.h"
#include "lexer/scanner.h"
#include "lexer/scanner_internal.h"
#include "lexer/tokens.h"
#include "lexer/words.h"
#include "parse_tables.h"

namespace {

// EXPORTED, PROTECTED and HIDDEN after ASSIGNMENT name an assignment
// level, not a section: the keyword context stays (in a published section
// the members after it are still published).
bool IsAssignmentLevel(int token)
{
    return scanContext.lastToken == ASSIGNMENT && (token == EXPORTED || token == PROTECTED || token == HIDDEN);
}

// Whether an operand may come right after the keyword token: the grammar
// says (RETURN, IF, TO, STEP, WITH ...; not ELSE, NEXT, LOCAL ...).
int ExpectOperandAfter(int token)
{
    return token >= 0 && token <= YYMAXTOKEN ? yyoperand_may_follow[token] : 0;
}

}  // namespace

// CLASS, PUBLISHED and ENDCLASS tell the component model; an ENDCLASS after
// which it inserted generated declarations comes out as EXPORTED.
int RecogniseKeyword(const KeywordRow &row)
{
    scanContext.expectOperand = ExpectOperandAfter(row.token);
    if (row.contextAfter && !IsAssignmentLevel(row.token))
        scanContext.keywordContext = row.contextAfter;
    if (row.token == CLASS)
        BeginClass();
    if (row.token == PUBLISHED)
        BeginPublished();
    if (row.token == ENDCLASS && ExpandClassEnd())
        return EXPORTED;
    return row.token;
}

int scan_actions::WordAction(ScanToken &t)
{
    scanContext.expectOperand = 0;
    return WordToken(t.text, static_cast<size_t>(t.length));
}
