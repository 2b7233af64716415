// --dump-graph=html: one self-contained page (no external files or scripts)
// with each file's syntax graph as a foldable tree and a search box. The
// page is written in three parts, so that files compiled one after another
// (or by worker processes) fill it in order.
#pragma once

#include <string>

#include "lyngraph.h"

namespace cli {

std::string HtmlPageStart();
// The section of one file: its tree in the order of the text form (a node
// met again is a link to its first place).
std::string HtmlGraphSection(const std::string &file, _sgraph *g);
std::string HtmlPageEnd();

}  // namespace cli
