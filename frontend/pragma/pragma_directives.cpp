// The #pragma directive parser: one of 13 pragmas, its argument, the code
// recorded for the line, and the pragma's effect.
//
// A line is handled in three steps: parse it completely (no side effects),
// record its code in the pragma vector, and only then perform its effect
// (option switch, code generator call, name-pool entry). So a rejected line,
// or one whose code could not be recorded, has changed nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "char_class.h"
#include "lyngen.h"
#include "lyngraph.h"
#include "pragma/pragma_directives.h"

namespace {

// Names and texts of the arguments; one character more fails.
constexpr std::size_t kMaxText = 254;

constexpr int kNoOption = -1;
constexpr int kOptionDebug = 6;
constexpr int kOptionOem2Ansi = 37;
constexpr int kOptionAnsi2Oem = 38;

constexpr uint8_t kCodeLibrariesAdded = 9;
// LIBRARY(NONE) records a code of its own (10 is otherwise unused) so the
// code generator can tell "required libraries cleared" from "added" at that
// line; recording 9 for both would lose that distinction.
constexpr uint8_t kCodeLibrariesCleared = 10;
constexpr uint8_t kCodeMap = 29;
constexpr uint8_t kCodeExport = 30;

// What a parsed line asks for. The views point into the line, which stays
// unchanged until the effect has been performed.
struct Directive {
    uint8_t code = 0;
    void (*effect)(const Directive &) = nullptr;  // null: the code is all
    int option = kNoOption;
    bool on = false;
    std::string_view name;        // EXPORT routine, MAP name
    std::string_view text;        // EXPORT alias, MAP text
    unsigned short ordinal = 0;   // EXPORT
    const char *list = nullptr;   // LIBRARY: the first quoted name
};

// ---- Characters and the cursor over the line ----

struct Cursor {
    const char *p;
};

using lyntext::IsBlank;
using lyntext::IsDigit;
using lyntext::IsLetter;
using lyntext::IsNameChar;
using lyntext::IsNameStart;
bool IsQuote(char c) { return c == '"' || c == '\''; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

void SkipBlanks(Cursor &c)
{
    while (IsBlank(*c.p))
        ++c.p;
}

bool Accept(Cursor &c, char expected)
{
    if (*c.p != expected)
        return false;
    ++c.p;
    return true;
}

bool AcceptAfterBlanks(Cursor &c, char expected)
{
    SkipBlanks(c);
    return Accept(c, expected);
}

// A word matches when the text begins with it, in any case; what follows
// the word is left to the caller. The line's NUL never equals a letter, so
// the comparison stops at the line's end.
bool AcceptWord(Cursor &c, std::string_view word)
{
    for (std::size_t i = 0; i < word.size(); ++i)
        if (Upper(c.p[i]) != word[i])
            return false;
    c.p += word.size();
    return true;
}

// Optional blanks, "(", optional blanks.
bool Open(Cursor &c)
{
    if (!AcceptAfterBlanks(c, '('))
        return false;
    SkipBlanks(c);
    return true;
}

// Optional blanks, ")"; whatever follows it is ignored.
bool Close(Cursor &c) { return AcceptAfterBlanks(c, ')'); }

// A letter or "_", then letters, digits and "_"; at most kMaxText.
bool ReadName(Cursor &c, std::string_view &name)
{
    if (!IsNameStart(*c.p))
        return false;
    const char *start = c.p;
    while (IsNameChar(*c.p)) {
        if (static_cast<std::size_t>(c.p - start) == kMaxText)
            return false;
        ++c.p;
    }
    name = std::string_view(start, static_cast<std::size_t>(c.p - start));
    return true;
}

// A double or single quote, then the text up to the next double or single
// quote (either closes); at most kMaxText; the closing quote is required.
bool ReadQuoted(Cursor &c, std::string_view &text)
{
    if (!IsQuote(*c.p))
        return false;
    const char *start = ++c.p;
    while (!IsQuote(*c.p)) {
        if (*c.p == '\0' || static_cast<std::size_t>(c.p - start) == kMaxText)
            return false;
        ++c.p;
    }
    text = std::string_view(start, static_cast<std::size_t>(c.p - start));
    ++c.p;
    return true;
}

// Optional blanks, one to four digits, optional blanks; not 0.
bool ReadOrdinal(Cursor &c, unsigned short &ordinal)
{
    constexpr int kMaxDigits = 4;
    SkipBlanks(c);
    unsigned value = 0;
    int digits = 0;
    for (; IsDigit(*c.p); ++c.p) {
        if (++digits > kMaxDigits)
            return false;
        value = value * 10 + static_cast<unsigned>(*c.p - '0');
    }
    SkipBlanks(c);
    ordinal = static_cast<unsigned short>(value);
    return digits > 0 && value != 0;
}

// A terminated copy of an argument for the callees, which copy what they keep.
struct TextBuffer {
    char text[kMaxText + 1];
    explicit TextBuffer(std::string_view s)
    {
        std::size_t n = std::min(s.size(), kMaxText);
        std::copy_n(s.data(), n, text);  // s may be an empty view without data
        text[n] = '\0';
    }
};

// A quoted list up to and including ")"; each name goes to each (if any).
bool ReadLibraryList(Cursor &c, void (*each)(std::string_view))
{
    for (;;) {
        std::string_view name;
        if (!ReadQuoted(c, name))
            return false;
        if (each)
            each(name);
        if (Close(c))
            return true;
        if (!Accept(c, ','))
            return false;
        SkipBlanks(c);
    }
}

// ---- Effects, performed after the code was recorded ----

void SwitchOption(const Directive &d) { OptionSet(d.option, d.on ? 1 : 0); }

void Export(const Directive &d)
{
    TextBuffer name(d.name);
    TextBuffer alias(d.text);
    GenIExport(name.text, alias.text, d.ordinal);
}

void DeleteLibraries(const Directive &) { GenIDeleteReqLibs(); }

void AddLibrary(std::string_view name)
{
    TextBuffer buffer(name);
    GenIAddReqLib(buffer.text);
}

// The list was read once already; this second pass only hands out names.
void AddLibraries(const Directive &d)
{
    Cursor c{d.list};
    ReadLibraryList(c, AddLibrary);
}

void MapName(const Directive &d)
{
    TextBuffer text(d.text);
    char *copy = MPAlloc(text.text, std::strlen(text.text) + 1);
    TextBuffer key(d.name);
    for (char *k = key.text; *k; ++k)
        *k = Upper(*k);
    KorPoolInsert(key.text, std::strlen(key.text) + 1, copy);
}

// ---- Argument grammars ----

struct WordCode {
    std::string_view word;  // upper case
    uint8_t code;
};

// Tried in this order; the first word that begins the text wins.
constexpr WordCode kInfoWords[] = {
    {"ON", 18},      {"OFF", 19},    {"ALL", 16},      {"NONE", 17},   {"DYN", 20},
    {"NODYN", 21},   {"INIT", 22},   {"NOINIT", 23},   {"USE", 24},    {"NOUSE", 25},
    {"RESTORE", 28}, {"LEX", 20},    {"NOLEX", 21},    {"NOIVAR", 26}, {"NONOIVAR", 27},
};
constexpr WordCode kOptimizeWords[] = {
    {"NCB", 38},  {"NONCB", 37},  {"SPEED", 40}, {"NOSPEED", 39},
    {"SIZE", 42}, {"NOSIZE", 41}, {"CASE", 44},  {"NOCASE", 43},
};

// "(" word ")": the matched row, or null.
const WordCode *ReadWordArgument(Cursor &c, std::span<const WordCode> words)
{
    if (!Open(c))
        return nullptr;
    auto found = std::find_if(words.begin(), words.end(),
                              [&c](const WordCode &w) { return AcceptWord(c, w.word); });
    if (found == words.end() || !Close(c))
        return nullptr;
    return &*found;
}

template <const auto &Words>
bool WordArgument(Cursor &c, Directive &d)
{
    const WordCode *w = ReadWordArgument(c, Words);
    if (!w)
        return false;
    d.code = w->code;
    return true;
}

// ON or OFF with their codes; Option, when given, follows the switch.
template <uint8_t OnCode, uint8_t OffCode, int Option = kNoOption>
bool OnOffArgument(Cursor &c, Directive &d)
{
    static constexpr WordCode kWords[] = {{"ON", OnCode}, {"OFF", OffCode}};
    const WordCode *w = ReadWordArgument(c, kWords);
    if (!w)
        return false;
    d.code = w->code;
    d.on = (w == &kWords[0]);
    d.option = Option;
    d.effect = (Option == kNoOption) ? nullptr : SwitchOption;
    return true;
}

// (name [, ["alias"] [, ordinal]])
bool ExportArgument(Cursor &c, Directive &d)
{
    d.code = kCodeExport;
    d.effect = Export;
    if (!Open(c) || !ReadName(c, d.name))
        return false;
    if (Close(c))
        return true;
    if (!Accept(c, ','))
        return false;
    SkipBlanks(c);
    if (Accept(c, ')'))
        return true;
    if (!Accept(c, ',')) {  // not the empty alias place: a quoted alias
        if (!ReadQuoted(c, d.text))
            return false;
        if (Close(c))
            return true;
        if (!Accept(c, ','))
            return false;
    }
    return ReadOrdinal(c, d.ordinal) && Accept(c, ')');
}

// (NONE) or ("name", ...)
bool LibraryArgument(Cursor &c, Directive &d)
{
    if (!Open(c))
        return false;
    if (AcceptWord(c, "NONE")) {
        d.code = kCodeLibrariesCleared;
        d.effect = DeleteLibraries;
        return Close(c);
    }
    d.code = kCodeLibrariesAdded;
    d.effect = AddLibraries;
    d.list = c.p;
    return ReadLibraryList(c, nullptr);
}

// (name, "text")
bool MapArgument(Cursor &c, Directive &d)
{
    d.code = kCodeMap;
    d.effect = MapName;
    if (!Open(c) || !ReadName(c, d.name) || !AcceptAfterBlanks(c, ','))
        return false;
    SkipBlanks(c);
    return ReadQuoted(c, d.text) && Close(c);
}

// ---- The pragma table ----

struct PragmaRow {
    std::string_view name;  // upper case
    bool (*handler)(Cursor &, Directive &);
};

// Searched in this order; the first name that begins the text wins.
constexpr PragmaRow pragmaTable[] = {
    {"ANSI2OEM", OnOffArgument<35, 36, kOptionAnsi2Oem>},
    {"AUTOMEMVAR", OnOffArgument<3, 4>},
    {"DYNAMICDLL", OnOffArgument<31, 32>},
    {"DYNAMICMEMVAR", OnOffArgument<5, 6>},
    {"EXPORT", ExportArgument},
    {"INFO", WordArgument<kInfoWords>},
    {"LIBRARY", LibraryArgument},
    {"LINENUMBER", OnOffArgument<1, 2>},
    {"MAP", MapArgument},
    {"OEM2ANSI", OnOffArgument<33, 34, kOptionOem2Ansi>},
    {"SHORTCUT", OnOffArgument<7, 8>},
    {"OPTIMIZE", WordArgument<kOptimizeWords>},
    {"DEBUG", OnOffArgument<46, 45, kOptionDebug>},  // its ON code is the higher
};

// The whole line, without side effects.
bool ParseDirective(const char *line, Directive &d)
{
    constexpr std::string_view kIntroducer = "#pragma";
    if (std::strncmp(line, kIntroducer.data(), kIntroducer.size()) != 0)
        return false;
    Cursor c{line + kIntroducer.size()};
    SkipBlanks(c);
    if (*c.p == '\0')
        return false;
    for (const PragmaRow &row : pragmaTable)
        if (AcceptWord(c, row.name))
            return row.handler(c, d);
    return false;
}

}  // namespace

// A line whose code cannot be recorded (no vector, or the vector could not
// grow) counts as not done: 0, and no effect is performed.
int PragmaDirective(PRAGMAVECTOR *v, char *line, unsigned long streamLine)
{
    Directive d;
    if (!line || !ParseDirective(line, d))
        return 0;
    if (!v || !PragmaVectorSetPragma(v, streamLine, static_cast<char>(d.code)))
        return 0;
    if (d.effect)
        d.effect(d);
    return 1;
}

bool PragmaDirectiveIsValid(const char *line)
{
    Directive d;
    return line && ParseDirective(line, d);
}
