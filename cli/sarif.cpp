/*
 * Builds the whole SARIF log as one string: SarifLog writes the frame and calls Rules for the
 * catalog and Result for each diagnostic, and Result calls Location for the main place and for its
 * notes. The braces and commas are written by hand, so each helper returns a complete piece and
 * its caller adds the separators. Rules and Result are tied by order: a result names its rule by
 * position in Catalog(), so the rules must be written in catalog order with no entry left out.
 */
#include "sarif.h"

#include <cctype>

#include "json_text.h"
#include "lynrir/lynrir.h"
#include "message_catalog.h"

namespace cli {
namespace {

// UNEXPECTED_END -> UnexpectedEnd
std::string RuleName(const char *name)
{
    std::string out;
    // Starts true so that the first letter keeps its case; after that only a letter behind an
    // underscore does.
    bool upper = true;
    for (const char *p = name; *p; ++p) {
        if (*p == '_') {
            upper = true;
            continue;
        }
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF.
        out += upper ? *p : static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        upper = false;
    }
    return out;
}

// The result must begin with "{" and a member must follow, because Result inserts an id and a
// comma at position 1 for notes.
std::string Location(const lynerr::Diagnostic &d, const std::string &message)
{
    std::string out = "{";
    if (!message.empty())
        out += "\"message\":{\"text\":" + JsonString(message) + "},";
    out += "\"physicalLocation\":{\"artifactLocation\":{\"uri\":" + JsonString(FileUri(d.file)) + "}";
    // A line of 0 or less means the place in the file is unknown, and the region is left out; a
    // column is written only beside a line.
    if (d.line > 0) {
        out += ",\"region\":{\"startLine\":" + std::to_string(d.line);
        if (d.column > 0)
            out += ",\"startColumn\":" + std::to_string(d.column);
        out += "}";
    }
    return out + "}}";
}

std::string Rules()
{
    std::string out;
    const auto &catalog = Catalog();
    for (size_t i = 0; i < catalog.size(); ++i) {
        const CatalogEntry &e = catalog[i];
        out += i ? ",\n" : "\n";
        out += "{\"id\":" + JsonString(CodeName(e.code, e.severity));
        out += ",\"name\":" + JsonString(RuleName(e.name));
        out += ",\"shortDescription\":{\"text\":" + JsonString(PlainText(e)) + "}";
        // An entry with a cause must also have a fix and an example: both are used below without a
        // null check of their own.
        if (e.cause) {
            out += ",\"fullDescription\":{\"text\":" + JsonString(e.cause) + "}";
            out += ",\"help\":{\"text\":" + JsonString(std::string(e.fix) + "\nExample:\n" + e.example) + "}";
        }
        out += ",\"defaultConfiguration\":{\"level\":\"";
        out += lynerr::SeverityName(e.severity);
        out += "\"},\"properties\":{\"code\":" + std::to_string(e.code) + "}}";
    }
    return out;
}

std::string Result(const lynerr::Diagnostic &d)
{
    std::string out = "{\"ruleId\":" + JsonString(CodeName(d.code, d.severity));
    // The index is a pointer difference, so FindMessage must point into the array of Catalog():
    // the entry at catalog[3] gives 3. A code without an entry gets no ruleIndex.
    if (const CatalogEntry *rule = FindMessage(d.code))
        out += ",\"ruleIndex\":" + std::to_string(rule - Catalog().data());
    out += ",\"level\":\"";
    out += lynerr::SeverityName(d.severity);
    out += "\",\"message\":{\"text\":" + JsonString(d.text) + "}";
    if (!d.file.empty())
        out += ",\"locations\":[" + Location(d, "") + "]";
    if (!d.notes.empty()) {
        out += ",\"relatedLocations\":[";
        for (size_t i = 0; i < d.notes.size(); ++i) {
            // Only the direct notes are written; the index serves as the id, unique within this
            // result.
            std::string location = Location(d.notes[i], d.notes[i].text);
            location.insert(1, "\"id\":" + std::to_string(i) + ",");
            out += (i ? "," : "") + location;
        }
        out += "]";
    }
    if (d.followOn)
        out += ",\"properties\":{\"followOn\":true}";
    return out + "}";
}

}  // namespace

std::string FileUri(const std::string &file)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = !file.empty() && file[0] == '/' ? "file://" : "";
    // The unreserved characters of ASCII, whatever the locale: every other
    // byte, whether or not it is part of a UTF-8 character, is %XX.
    auto unreserved = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
               c == '_' || c == '~' || c == '/';
    };
    // Taking the bytes as unsigned keeps the shift below within 0 to 15: 0xC3 gives 12 and 3,
    // written %C3.
    for (unsigned char c : file) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string SarifLog(const std::vector<lynerr::Diagnostic> &results,
                     const std::vector<std::string> &notifications)
{
    uint32_t v = qe2RIRVersion();
    // Eight bits major, eight minor, sixteen patch: 0x01020003 gives "1.2.3".
    std::string version = std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 0xFF) + "." +
                          std::to_string(v & 0xFFFF);
    std::string out = "{\"$schema\":\"https://json.schemastore.org/sarif-2.1.0.json\",\"version\":\"2.1.0\",";
    out += "\"runs\":[{\"tool\":{\"driver\":{\"name\":\"lynrir\",\"version\":" + JsonString(version) +
           ",\"semanticVersion\":" + JsonString(version) + ",\"rules\":[";
    out += Rules();
    out += "\n]}},\n\"invocations\":[{\"executionSuccessful\":";
    // Diagnostics have no part in this: a run that found errors in the sources still counts as
    // successful.
    out += notifications.empty() ? "true" : "false";
    if (!notifications.empty()) {
        out += ",\"toolExecutionNotifications\":[";
        for (size_t i = 0; i < notifications.size(); ++i)
            out += std::string(i ? "," : "") + "{\"level\":\"error\",\"message\":{\"text\":" +
                   JsonString(notifications[i]) + "}}";
        out += "]";
    }
    out += "}],\n\"columnKind\":\"unicodeCodePoints\",\n\"results\":[";
    for (size_t i = 0; i < results.size(); ++i)
        out += (i ? ",\n" : "\n") + Result(results[i]);
    out += "\n]}]}\n";
    return out;
}

}  // namespace cli
