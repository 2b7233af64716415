// What the scanner's 78 rules (scanner.rules) do, indexed by rule number:
// most are data (a token, its value, expectOperand), the others actions.
// Each sets expectOperand as the token it produces requires: 1 after
// operators, separators and statement ends, 0 after operands.
#include <cstdio>
#include <iterator>

#include "driver/output_sink.h"
#include "driver/run_state.h"
#include "lexer/directives.h"
#include "lexer/literals.h"
#include "lexer/method_phrase.h"
#include "lexer/scanner.h"
#include "lexer/scanner_internal.h"
#include "lexer/words.h"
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
    if (ScannerTokenIsAppended(t))
        HoldSourcePosition();
    LineDirective(t.text, static_cast<size_t>(t.length));
    return kNoToken;
}

int PragmaAction(ScanToken &t)
{
    PragmaLine(t.text, ScannerColumnOf(t));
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

// ---- Code blocks and pseudo-constants ----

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

// Rule 51: a name right before "->" is never a keyword.
int NameBeforeArrow(ScanToken &t)
{
    int n = 0;
    while (IsWordCharacter(t.text[n]))
        ++n;
    ScannerGiveBack(t, n);
    yylval.flags = 0;
    return Operand(IdentifierToken(t.text, static_cast<size_t>(n)));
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

// ---- Strings and brackets ----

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

// ---- Statement ends and unterminated bracket strings ----

int Backspaces(ScanToken &)
{
    rirAbortIfSignalCatched();
    return Separator(EOS);
}

// Rule 78: inside an unterminated bracket string.
int Echo(ScanToken &t)
{
    EmitOutput(OutputKind::EchoedText, run.currentLine, std::string_view(t.text, 1));
    return kNoToken;
}

// Tokens described by data: a token number (or the character itself), the
// expectOperand that follows and the value word. (yylex turns keywords off
// after the arrow tokens.)
constexpr ScanRule Data(int token, int8_t expect, ScanValue value = ScanValue::Keep)
{
    return ScanRule{nullptr, token, expect, value, false};
}
constexpr ScanRule Operator(int token) { return Data(token, 1, ScanValue::TokenNumber); }
// An action that reads the token as a terminated text.
constexpr ScanRule Run(ScanAction action) { return ScanRule{action, 0, -1, ScanValue::Keep, true}; }
// An action that reads no more of the token than its length says (pool
// copies may read the buffer's slack past it, and mask what they read).
constexpr ScanRule RunByLength(ScanAction action) { return ScanRule{action, 0, -1, ScanValue::Keep, false}; }
constexpr ScanRule kBlanks = Data(kNoToken, -1);

// One entry per rule, in rule order (entry 0 unused).
constexpr ScanRule kRuleList[] = {
    Run(nullptr),
    Run(LineDirectiveAction), Run(PragmaAction), Run(LoneSuper),                              // 1-3
    Run(HexNumber), Run(DecimalNumber), Run(RealNumber), Run(RealNumber), Run(RealNumber),    // 4-8
    Operator(EXACT_EQ), Operator(COLON_ASSIGN), Operator(NE), Operator(NE), Operator(LE),      // 9-13
    Operator(GE), Operator(POWER), Operator(POWER), Operator(INCREMENT), Operator(DECREMENT),  // 14-18
    Operator(ARROW), Operator(PLUS_ASSIGN), Operator(MINUS_ASSIGN), Operator(POWER_ASSIGN),   // 19-22
    Operator(POWER_ASSIGN), Operator(MULT_ASSIGN), Operator(DIV_ASSIGN), Operator(MOD_ASSIGN), // 23-26
    Operator(AND), Operator(OR), Operator(NOT), Operator(CONTAINS), Operator(NOT),             // 27-31
    Operator(EQ), Operator(CONTAINS),                                                          // 32-33
    RunByLength(BlockParams), RunByLength(BlockNoParams), Data(EMPTY_ARRAY, 0), Data(EMPTY_PARENS, 0),  // 34-37
    Data(PARAMLIST, 0), Data(PARAMLIST, 0), Data(NIL, 0),                                      // 38-40
    Run(Pseudo), Run(Pseudo), Run(Pseudo), Run(Pseudo), Run(Pseudo),                          // 41-45
    RunByLength(MacroIdentifier), RunByLength(MacroIdentifier), RunByLength(WordAction),       // 46-48
    Data(FIELD_ALIAS, 0), Data(MEMVAR_ALIAS, 0),                                               // 49-50
    RunByLength(NameBeforeArrow), Run(FieldCall),                                                   // 51-52
    Run(StaticProcedure), Run(StaticFunction), Data(CLASS_VAR, 0),                             // 53-55
    Run(StaticClass), Run(FreezeClass), Run(FinalClass),                                       // 56-58
    Run(InitProcedure), Run(InitProcedure), Run(ExitProcedure), Run(ExitProcedure),            // 59-62
    Run(MethodPhrase),                                                                         // 63
    RunByLength(QuotedString), RunByLength(QuotedString), Run(OpenBracket), Run(BracketString),  // 64-67
    Data(LOGICAL, 0, ScanValue::Zero), Data(LOGICAL, 0, ScanValue::One),                       // 68-69
    kBlanks, kBlanks, Data(EOS, 1), RunByLength(LineFeedsAction), RunByLength(Backspaces),     // 70-74
    Data(kTheCharacter, 0), Data(kTheCharacter, 0),                                            // 75-76
    Data(kTheCharacter, 1, ScanValue::Character), Run(Echo),                                   // 77-78
};

static_assert(std::size(kRuleList) == kScanRuleCount + 1, "scanner.rules and the rule table disagree");

}  // namespace

const std::array<ScanRule, kScanRuleCount + 1> kScanRules = std::to_array(kRuleList);
