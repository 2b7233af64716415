// What the scanner's rules do: the forms that scanner.rules writes after
// "=>", and the actions they name. lexgen copies each rule's form into the
// rule table (kScanRules, generated as scanner_rule_table.cpp), where
// these names are looked up in this namespace.
#pragma once

#include "lexer/scanner_internal.h"
#include "lexer/tokens.h"

namespace scan_actions {

// ---- Forms ----

// A token described by data: a token number (or kTheCharacter), the
// expectOperand that follows (-1: unchanged) and the value word. (yylex
// turns keywords off after the arrow tokens.)
constexpr ScanRule Data(int token, int8_t expect, ScanValue value = ScanValue::Keep)
{
    return ScanRule{nullptr, token, expect, value, false};
}
// An operator: its token number is its value; an operand follows.
constexpr ScanRule Operator(int token) { return Data(token, 1, ScanValue::TokenNumber); }
// Nothing: scanning goes on (blanks).
constexpr ScanRule Skip() { return Data(kNoToken, -1); }
// An action that reads the token as a terminated text.
constexpr ScanRule Run(ScanAction action) { return ScanRule{action, 0, -1, ScanValue::Keep, true}; }
// An action that reads no more of the token than its length says (pool
// copies may read the buffer's slack past it, and mask what they read).
constexpr ScanRule RunByLength(ScanAction action) { return ScanRule{action, 0, -1, ScanValue::Keep, false}; }

// ---- Actions (scanner_actions.cpp unless said) ----

int LineDirectiveAction(ScanToken &t);
int PragmaAction(ScanToken &t);
int LoneSuper(ScanToken &t);

int HexNumber(ScanToken &t);
int DecimalNumber(ScanToken &t);
int RealNumber(ScanToken &t);

int BlockParams(ScanToken &t);
int BlockNoParams(ScanToken &t);
int FileConstant(ScanToken &t);
int FilePathConstant(ScanToken &t);
int LineConstant(ScanToken &t);
int DateConstant(ScanToken &t);
int TimeConstant(ScanToken &t);

int MacroIdentifier(ScanToken &t);
int WordAction(ScanToken &t);  // words.cpp
int NameBeforeArrow(ScanToken &t);
int FieldCall(ScanToken &t);

int StaticProcedure(ScanToken &t);
int StaticFunction(ScanToken &t);
int StaticClass(ScanToken &t);
int FreezeClass(ScanToken &t);
int FinalClass(ScanToken &t);
int InitProcedure(ScanToken &t);
int ExitProcedure(ScanToken &t);
int MethodPhrase(ScanToken &t);

int QuotedString(ScanToken &t);
int OpenBracket(ScanToken &t);
int BracketString(ScanToken &t);

int LineFeedsAction(ScanToken &t);  // scanner.cpp
int Backspaces(ScanToken &t);
int Echo(ScanToken &t);

}  // namespace scan_actions
