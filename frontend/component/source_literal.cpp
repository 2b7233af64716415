// Texts written into generated source as string literals that the scanner
// reads back as the same text. A quoted string ends at its own quote
// character and cannot hold it (the scanner's rules single_quoted and
// double_quoted), so a text with double quotes goes in single quotes, and
// one with both kinds is written as pieces joined by "+", each piece in the
// quotes it does not hold.
#include "component/component_state.h"

void AppendSourceLiteral(DynString &out, const DynString &text)
{
    const char *s = text.CStr();
    const int n = text.Length();
    if (text.Find('"') < 0) {
        out.Append("\"").Append(text).Append("\"");
        return;
    }
    if (text.Find('\'') < 0) {
        out.Append("'").Append(text).Append("'");
        return;
    }
    for (int at = 0; at < n;) {
        const char quote = s[at] == '"' ? '\'' : '"';
        int stop = at;
        while (stop < n && s[stop] != quote)
            ++stop;
        if (at > 0)
            out.Append("+");
        out.Append(&quote, 1).Append(s + at, stop - at).Append(&quote, 1);
        at = stop;
    }
}
