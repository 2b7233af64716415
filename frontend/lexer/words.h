// Words: identifiers, and keywords in their context. Inline, since the
// scanner takes a word at almost every other token; words.cpp has what a
// keyword does when it is recognised.
#pragma once

#include <cstddef>

#include "driver/run_state.h"
#include "lexer/keywords.h"
#include "lexer/scanner.h"
#include "lexer/scanner_internal.h"
#include "lexer/tokens.h"

// Names keep this many characters when run.shortIdentifiers is set.
constexpr size_t kShortIdentifier = 10;

// The token of a keyword active in the current context, with what it does
// to the context and the component model (words.cpp).
int RecogniseKeyword(const KeywordRow &row);

// IDENTIFIER for a name in the buffer: a shared pool copy, cut to 10
// characters when run.shortIdentifiers is set.
inline int IdentifierToken(const char *text, size_t n)
{
    if (run.shortIdentifiers && n > kShortIdentifier)
        n = kShortIdentifier;
    yylval.value = reinterpret_cast<uintptr_t>(MPSharedReadable16(text, n));
    return IDENTIFIER;
}

// A word to be looked up that MayBeKeyword lets through: a keyword active
// in the current context, or IDENTIFIER.
inline int KeywordOrIdentifierToken(const char *text, size_t n)
{
    const KeywordRow *row = FindKeywordReadable16(text, n);
    if (row && ContextHas(row->requiredContext))
        return RecogniseKeyword(*row);
    return IdentifierToken(text, n);
}

// The word action: a keyword active in the current context, or IDENTIFIER.
inline int WordToken(const char *text, size_t n)
{
    yylval.flags = 0;
    if (KeywordsLookedUp() && MayBeKeyword(text, n))
        return KeywordOrIdentifierToken(text, n);
    return IdentifierToken(text, n);
}
