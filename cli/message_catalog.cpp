// The catalog: the message tables of lynerr and of the preprocessor joined
// with the explanation table, by the message's name.
#include "message_catalog.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "lynerr.h"
#include "preprocess.h"

namespace cli {
namespace {

struct Explained {
    const char *name;
    const char *cause;
    const char *example;
    const char *fix;
};

// Each EXPLAIN entry of the included file becomes one row. Its name is turned into a string, so it
// must be spelled exactly as in the message tables for the two to join.
constexpr Explained kExplained[] = {
#define EXPLAIN(name, cause, example, fix) {#name, cause, example, fix},
#include "message_explanations.def"
#undef EXPLAIN
};

// Null when the table has no such name. When a name is listed twice, the first row wins.
const Explained *ExplanationOf(const char *name)
{
    for (const Explained &e : kExplained)
        if (std::strcmp(e.name, name) == 0)
            return &e;
    return nullptr;
}

std::vector<CatalogEntry> BuildCatalog()
{
    std::vector<CatalogEntry> catalog;
    // The entries keep the pointers they are given, so the strings of both message tables must
    // outlive the catalog. Without an explanation, cause, example and fix are null together.
    auto add = [&](uint32_t code, const char *name, lynerr::Severity severity, const char *text) {
        const Explained *e = ExplanationOf(name);
        catalog.push_back({code, name, severity, text, e ? e->cause : nullptr, e ? e->example : nullptr,
                           e ? e->fix : nullptr});
    };
    for (const lynerr::MessageInfo &m : lynerr::Table())
        add(m.code, m.name, m.severity, m.text);
    for (const pp::MessageInfo &m : pp::MessageTable())
        add(m.code, m.name, m.severity, m.text);
    // Only the low 16 bits order the entries, so 0xC00000DA sorts as 218, whatever its high bits.
    // Entries with equal numbers come in no particular order, as std::sort is not stable.
    std::sort(catalog.begin(), catalog.end(),
              [](const CatalogEntry &a, const CatalogEntry &b) { return (a.code & 0xFFFF) < (b.code & 0xFFFF); });
    return catalog;
}

std::string Indented(const char *text)
{
    // Four spaces go at the start and after each newline, so "a\nb" gives two indented lines, and
    // a text that ends in a newline gets four trailing spaces.
    std::string out = "    ";
    for (const char *p = text; *p; ++p) {
        out += *p;
        if (*p == '\n')
            out += "    ";
    }
    return out;
}

}  // namespace

const std::vector<CatalogEntry> &Catalog()
{
    // Built on the first call and not changed afterwards, which keeps the entry pointers that
    // FindMessage returns valid.
    static const std::vector<CatalogEntry> catalog = BuildCatalog();
    return catalog;
}

// Compares the whole 32-bit code, where the lookup by spelling compares a decimal number with the
// low 16 bits.
const CatalogEntry *FindMessage(uint32_t code)
{
    for (const CatalogEntry &e : Catalog())
        if (e.code == code)
            return &e;
    return nullptr;
}

const CatalogEntry *FindMessage(const std::string &spelling)
{
    std::string s = spelling;
    if (s.empty())
        return nullptr;
    char *end = nullptr;
    // A bare "0x" is too short for this branch and ends as null below, where the decimal parse
    // stops at the x.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        unsigned long code = std::strtoul(s.c_str() + 2, &end, 16);
        return *end ? nullptr : FindMessage(static_cast<uint32_t>(code));
    }
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    if (letter == 'E' || letter == 'W')
        s = s.substr(1);
    // strtoul would skip leading blanks and take a sign, so a digit is required first: "E" and
    // "E-5" give null.
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0])))
        return nullptr;
    // Base 10 is explicit because the usual spelling has leading zeros: "E0218" must give 218, not
    // be read as octal.
    unsigned long number = std::strtoul(s.c_str(), &end, 10);
    if (*end || number > 0xFFFF)
        return nullptr;
    for (const CatalogEntry &e : Catalog()) {
        // Without a letter either severity matches, and the first entry in catalog order is
        // returned.
        bool kind = letter == 'E'   ? e.severity == lynerr::Severity::Error
                    : letter == 'W' ? e.severity == lynerr::Severity::Warning
                                    : true;
        if ((e.code & 0xFFFF) == number && kind)
            return &e;
    }
    return nullptr;
}

std::string CodeName(uint32_t code, lynerr::Severity severity)
{
    char name[16];
    // Pads to at least four digits: 0xC00000DA has the low bits 0x00DA, 218, hence "E0218". Any
    // severity other than Error gets a W.
    std::snprintf(name, sizeof name, "%c%04u", severity == lynerr::Severity::Error ? 'E' : 'W', code & 0xFFFFu);
    return name;
}

std::string PlainText(const CatalogEntry &e)
{
    std::string text = e.text;
    size_t at = text.find("%s");
    if (at != std::string::npos) {
        // The blank before the place goes with it, so "cannot open %s" becomes "cannot open". Only
        // the first "%s" is removed.
        size_t from = at > 0 && text[at - 1] == ' ' ? at - 1 : at;
        text.erase(from, at + 2 - from);
    }
    return text;
}

std::string Explanation(const CatalogEntry &e)
{
    char number[16];
    std::snprintf(number, sizeof number, "0x%08X", e.code);
    std::string out = CodeName(e.code, e.severity);
    out += " (";
    out += lynerr::SeverityName(e.severity);
    out += ", ";
    out += number;
    out += "): ";
    out += e.text;
    out += "\n\n";
    // cause stands for all three texts, which BuildCatalog sets or leaves null together.
    if (e.cause) {
        out += "What causes it:\n";
        out += Indented(e.cause);
        out += "\n\nExample:\n";
        out += Indented(e.example);
        out += "\n\nHow to fix it:\n";
        out += Indented(e.fix);
        out += '\n';
    }
    return out;
}

std::string MessageListing()
{
    std::string out;
    for (const CatalogEntry &e : Catalog()) {
        out += CodeName(e.code, e.severity);
        out += e.severity == lynerr::Severity::Error ? "  error    " : "  warning  ";
        out += e.text;
        out += '\n';
    }
    return out;
}

std::vector<std::string> ExplainedNames()
{
    std::vector<std::string> names;
    for (const Explained &e : kExplained)
        names.push_back(e.name);
    return names;
}

}  // namespace cli
