// The scanner's actions: what the rules of scanner.rules that are not plain
// data do (the rule list binds each rule to its action or data). Each sets
// expectOperand as the token it produces requires: 1 after operators,
// separators and statement ends, 0 after operands.
#include <cstdio>

#include "char_class.h"
#include "component/component_model.h"
#include "driver/output_sink.h"
#include "driver/run_state.h"
#include "lexer/directives.h"
#include "lexer/literals.h"
#include "lexer/method_phrase.h"
#include "lexer/scanner.h"
#include "lexer/scanner_actions.h"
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

using lyntext::IsBlank;
using lyntext::IsNameChar;

int Pseudo(PseudoConstant which) { return Operand(PseudoConstantLiteral(which, yylval)); }

int Flagged(int token, uint32_t flags)
{
    yylval.flags = flags;
    return Operand(token);
}

int ClassWithFlag(uint32_t flag)
{
    BeginClass();
    scanContext.keywordContext = 0x3;
    return Flagged(CLASS, flag);
}

}  // namespace

namespace scan_actions {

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

// lone_super: blanks, SUPER, blanks, a line feed, alone on a line.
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

int FileConstant(ScanToken &) { return Pseudo(PSEUDO_FILE); }
int FilePathConstant(ScanToken &) { return Pseudo(PSEUDO_FILEPATH); }
int LineConstant(ScanToken &) { return Pseudo(PSEUDO_LINE); }
int DateConstant(ScanToken &) { return Pseudo(PSEUDO_DATE); }
int TimeConstant(ScanToken &) { return Pseudo(PSEUDO_TIME); }

// ---- Words ----

int MacroIdentifier(ScanToken &t)
{
    yylval.value = reinterpret_cast<uintptr_t>(PoolText(t.text, static_cast<size_t>(t.length)));
    return Operand(MACRO_IDENTIFIER);
}

// name_before_arrow: a name right before "->" is never a keyword.
int NameBeforeArrow(ScanToken &t)
{
    int n = 0;
    while (IsNameChar(t.text[n]))
        ++n;
    ScannerGiveBack(t, n);
    yylval.flags = 0;
    return Operand(IdentifierToken(t.text, static_cast<size_t>(n)));
}

// field_call: FIELD before "(" is a name (a function called FIELD).
int FieldCall(ScanToken &t)
{
    ScannerGiveBack(t, 5);
    yylval.value = reinterpret_cast<uintptr_t>(PoolText(t.text, 5));
    return Operand(IDENTIFIER);
}

// ---- Phrases ----

int StaticProcedure(ScanToken &) { return Flagged(PROCEDURE, FLAG_STATIC); }
int StaticFunction(ScanToken &) { return Flagged(FUNCTION, FLAG_STATIC); }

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

// open_bracket: where an operand is expected "[" opens a bracket string.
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

// unclosed_bracket: inside an unterminated bracket string.
int Echo(ScanToken &t)
{
    EmitOutput(OutputKind::EchoedText, run.currentLine, std::string_view(t.text, 1));
    return kNoToken;
}

}  // namespace scan_actions
