// The actions of the scanner's 78 rules (scanner.rules), indexed by rule
// number. Each sets expectOperand as the token it produces requires: 1 after
// operators, separators and statement ends, 0 after operands.
#include <cstdio>
#include <iterator>

#include "driver/run_state.h"
#include "lexer/directives.h"
#include "lexer/literals.h"
#include "lexer/method_phrase.h"
#include "lexer/scanner.h"
#include "lexer/scanner_internal.h"
#include "lexer/tokens.h"
#include "parser/parse_state.h"

namespace {

int Operand(int token)
{
    scanContext.expectOperand = 0;
    return token;
}

int Separator(int token)
{
    scanContext.expectOperand = 1;
    return token;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsWordCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// ---- Directives ----

int LineDirectiveAction(ScanToken &t)
{
    LineDirective(t.text, static_cast<size_t>(t.length));
    return kNoToken;
}

int PragmaAction(ScanToken &t)
{
    PragmaLine(t.text);
    return kNoToken;
}

// Rule 3: blanks, SUPER, blanks, a line feed, alone on a line.
int LoneSuper(ScanToken &t)
{
    ScannerGiveBack(t, t.length - 1);
    yylval.flags = 0;
    if (ParserInMethod())
        return SUPER;
    int b = 0;
    while (IsBlank(t.text[b]))
        ++b;
    int e = b;
    while (e < t.length && !IsBlank(t.text[e]))
        ++e;
    return IdentifierToken(t.text + b, static_cast<size_t>(e - b));
}

// ---- Numbers ----

int HexNumber(ScanToken &t) { return Operand(HexLiteral(t.text, static_cast<size_t>(t.length), yylval)); }
int DecimalNumber(ScanToken &t) { return Operand(DecimalLiteral(t.text, static_cast<size_t>(t.length), yylval)); }
int RealNumber(ScanToken &t) { return Operand(RealLiteral(t.text, static_cast<size_t>(t.length), yylval)); }

// ---- Operators (rules 9 to 33) ----

constexpr int kFirstOperatorRule = 9;
constexpr int kOperatorTokens[] = {
    EXACT_EQ,    COLON_ASSIGN, NE,           NE,          LE,          GE,        POWER,
    POWER,       INCREMENT,    DECREMENT,    ARROW,       PLUS_ASSIGN, MINUS_ASSIGN, POWER_ASSIGN,
    POWER_ASSIGN, MULT_ASSIGN, DIV_ASSIGN,   MOD_ASSIGN,  AND,         OR,        NOT,
    CONTAINS,    NOT,          EQ,           CONTAINS,
};
static_assert(std::size(kOperatorTokens) == 33 - kFirstOperatorRule + 1);

int OperatorAction(ScanToken &t)
{
    int token = kOperatorTokens[t.rule - kFirstOperatorRule];
    yylval.value = static_cast<uintptr_t>(token);
    if (token == ARROW)
        scanContext.keywordsEnabled = 0;
    return Separator(token);
}

// ---- Blocks, braces, fixed words ----

int BlockParams(ScanToken &t)
{
    yylval.value = ScannerTokenSource(t);
    return Operand(BLOCK_PARAMS);
}

int BlockNoParams(ScanToken &t)
{
    yylval.value = ScannerTokenSource(t);
    return Operand(BLOCK_NOPARAMS);
}

int EmptyArray(ScanToken &) { return Operand(EMPTY_ARRAY); }
int EmptyParens(ScanToken &) { return Operand(EMPTY_PARENS); }
int ParamList(ScanToken &) { return Operand(PARAMLIST); }
int Nil(ScanToken &) { return Operand(NIL); }

constexpr int kFirstPseudoRule = 41;
int Pseudo(ScanToken &t)
{
    return Operand(PseudoConstantLiteral(static_cast<PseudoConstant>(t.rule - kFirstPseudoRule), yylval));
}

// ---- Words ----

int MacroIdentifier(ScanToken &t)
{
    yylval.value = reinterpret_cast<uintptr_t>(PoolText(t.text, static_cast<size_t>(t.length)));
    return Operand(MACRO_IDENTIFIER);
}

int Word(ScanToken &t) { return Operand(WordToken(t.text, static_cast<size_t>(t.length))); }

int FieldAlias(ScanToken &)
{
    scanContext.keywordsEnabled = 0;
    return Operand(FIELD_ALIAS);
}

int MemvarAlias(ScanToken &)
{
    scanContext.keywordsEnabled = 0;
    return Operand(MEMVAR_ALIAS);
}

// Rule 51: a name right before "->" is never a keyword.
int NameBeforeArrow(ScanToken &t)
{
    scanContext.keywordsEnabled = 0;
    int n = 0;
    while (IsWordCharacter(t.text[n]))
        ++n;
    ScannerGiveBack(t, n);
    return Operand(WordToken(t.text, static_cast<size_t>(n)));
}

// Rule 52: FIELD before "(" is a name (a function called FIELD).
int FieldCall(ScanToken &t)
{
    ScannerGiveBack(t, 5);
    yylval.value = reinterpret_cast<uintptr_t>(PoolText(t.text, 5));
    return Operand(IDENTIFIER);
}

// ---- Phrases ----

int Flagged(int token, uint32_t flags)
{
    yylval.flags = flags;
    return Operand(token);
}

int StaticProcedure(ScanToken &) { return Flagged(PROCEDURE, FLAG_STATIC); }
int StaticFunction(ScanToken &) { return Flagged(FUNCTION, FLAG_STATIC); }
int ClassVar(ScanToken &) { return Operand(CLASS_VAR); }

int ClassWithFlag(uint32_t flag)
{
    scanContext.keywordContext = 0x3;
    return Flagged(CLASS, flag);
}
int StaticClass(ScanToken &) { return ClassWithFlag(FLAG_STATIC); }
int FreezeClass(ScanToken &) { return ClassWithFlag(FLAG_FREEZE); }
int FinalClass(ScanToken &) { return ClassWithFlag(FLAG_FINAL_CLASS); }

int InitProcedure(ScanToken &t)
{
    yylval.value = static_cast<uintptr_t>(RoutinePriority(t.text, static_cast<size_t>(t.length)));
    return Operand(INIT_PROCEDURE);
}

int ExitProcedure(ScanToken &t)
{
    yylval.value = static_cast<uintptr_t>(RoutinePriority(t.text, static_cast<size_t>(t.length)));
    return Operand(EXIT_PROCEDURE);
}

// A rejected phrase is an IDENTIFIER named by the phrase as written,
// without its trailing blanks.
int MethodPhrase(ScanToken &t)
{
    int token = AnalyseMethodPhrase(t.text, static_cast<size_t>(t.length), yylval.flags);
    if (token == IDENTIFIER) {
        int n = t.length;
        while (n > 0 && IsBlank(t.text[n - 1]))
            --n;
        yylval.value = reinterpret_cast<uintptr_t>(PoolText(t.text, static_cast<size_t>(n)));
    }
    return Operand(token);
}

// ---- Strings and logicals ----

int QuotedString(ScanToken &t)
{
    return Operand(StringLiteral(t.text + 1, static_cast<size_t>(t.length - 2), yylval));
}

// Rule 66: where an operand is expected "[" opens a bracket string.
int OpenBracket(ScanToken &t)
{
    if (scanContext.expectOperand) {
        ScannerGiveBack(t, 0);
        ScannerBeginState(kScanStateString);
        return kNoToken;
    }
    return Separator(CHAR_LBRACKET);
}

int BracketString(ScanToken &t)
{
    ScannerBeginState(kScanStateNormal);
    return QuotedString(t);
}

int False(ScanToken &) { return Operand(LogicalLiteral(0, yylval)); }
int True(ScanToken &) { return Operand(LogicalLiteral(1, yylval)); }

// ---- Blanks, statement ends, single characters ----

int Skip(ScanToken &) { return kNoToken; }
int Semicolon(ScanToken &) { return Separator(EOS); }

// Wraps like the 32-bit counters they are.
void AddLines(int32_t &counter, int n) { counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + static_cast<uint32_t>(n)); }

int LineEnd(ScanToken &t)
{
    rirAbortIfSignalCatched();
    AddLines(run.currentLine, t.length);
    if (run.finfo) {
        AddLines(run.finfo->line, t.length);
        AddLines(run.finfo->streamLine, t.length);
    }
    if (scanContext.keywordContext == 0x3)
        scanContext.keywordContext = 0x1;
    return Separator(EOS);
}

int Backspaces(ScanToken &)
{
    rirAbortIfSignalCatched();
    return Separator(EOS);
}

int Closing(ScanToken &t) { return Operand(static_cast<unsigned char>(t.text[0])); }

int Character(ScanToken &t)
{
    int c = static_cast<unsigned char>(t.text[0]);
    yylval.value = static_cast<uintptr_t>(c);
    return Separator(c);
}

// Rule 78: inside an unterminated bracket string.
int Echo(ScanToken &t)
{
    std::fputc(static_cast<unsigned char>(t.text[0]), stdout);
    return kNoToken;
}

constexpr std::array<ScanAction, kScanRuleCount + 1> kActionList = {
    nullptr,
    LineDirectiveAction, PragmaAction, LoneSuper,                              // 1-3
    HexNumber, DecimalNumber, RealNumber, RealNumber, RealNumber,              // 4-8
    OperatorAction, OperatorAction, OperatorAction, OperatorAction, OperatorAction,  // 9-13
    OperatorAction, OperatorAction, OperatorAction, OperatorAction, OperatorAction,  // 14-18
    OperatorAction, OperatorAction, OperatorAction, OperatorAction, OperatorAction,  // 19-23
    OperatorAction, OperatorAction, OperatorAction, OperatorAction, OperatorAction,  // 24-28
    OperatorAction, OperatorAction, OperatorAction, OperatorAction, OperatorAction,  // 29-33
    BlockParams, BlockNoParams, EmptyArray, EmptyParens,                       // 34-37
    ParamList, ParamList, Nil,                                                 // 38-40
    Pseudo, Pseudo, Pseudo, Pseudo, Pseudo,                                    // 41-45
    MacroIdentifier, MacroIdentifier, Word,                                    // 46-48
    FieldAlias, MemvarAlias, NameBeforeArrow, FieldCall,                       // 49-52
    StaticProcedure, StaticFunction, ClassVar,                                 // 53-55
    StaticClass, FreezeClass, FinalClass,                                      // 56-58
    InitProcedure, InitProcedure, ExitProcedure, ExitProcedure,                // 59-62
    MethodPhrase,                                                              // 63
    QuotedString, QuotedString, OpenBracket, BracketString,                    // 64-67
    False, True,                                                               // 68-69
    Skip, Skip, Semicolon, LineEnd, Backspaces,                                // 70-74
    Closing, Closing, Character, Echo,                                         // 75-78
};

constexpr bool EveryRuleHasAnAction()
{
    for (size_t rule = 1; rule < kActionList.size(); ++rule)
        if (!kActionList[rule])
            return false;
    return true;
}
static_assert(EveryRuleHasAnAction(), "scanner.rules and the action table disagree");

}  // namespace

const std::array<ScanAction, kScanRuleCount + 1> kScanActions = kActionList;
