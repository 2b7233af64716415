// Every message the command can show: the front end's and the light
// preprocessor's, with what causes each, an example and how to fix it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diagnostic.h"

namespace cli {

struct CatalogEntry {
    uint32_t code;
    const char *name;  // MSG_/PP_ name without its prefix
    lynerr::Severity severity;
    const char *text;
    const char *cause;    // null when the explanation table lacks the message
    const char *example;
    const char *fix;
};

// In code order (errors and warnings mixed, by their number).
const std::vector<CatalogEntry> &Catalog();
const CatalogEntry *FindMessage(uint32_t code);
// "E0218", "W0105", "218", "0xC00000DA" (letter case ignored); null if none.
const CatalogEntry *FindMessage(const std::string &spelling);

// "E0218" for an error, "W0105" for a warning: the low 16 bits in decimal.
std::string CodeName(uint32_t code, lynerr::Severity severity);
// The table's text without its "%s" place ("no source file name given").
std::string PlainText(const CatalogEntry &e);

// The --explain page of a message, and the --list-messages listing.
std::string Explanation(const CatalogEntry &e);
std::string MessageListing();

// The message names of the explanation table, each as often as it is listed.
std::vector<std::string> ExplainedNames();

}  // namespace cli
