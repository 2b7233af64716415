// Test support: a reader of the Graphviz DOT language, strict about its
// syntax (the grammar of the language's own description: graphs,
// statements, attribute lists, edges, subgraphs, quoted and HTML strings,
// // and /* */ comments; not the '#' lines of a preprocessor), so that a test can tell whether a DOT tool would take a text
// without running one.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testing_support {

struct DotGraph {
    bool directed = false;
    std::string name;
    std::map<std::string, std::string> attributes;  // the graph's own: ID = ID statements and `graph [...]`
    int nodes = 0;                                  // node statements
    int edges = 0;                                  // edges (a -> b -> c is two)
};

struct DotStream {
    std::vector<DotGraph> graphs;  // in order
    std::string error;             // "" when the whole text is graphs
};

// The graphs of text, one after another as a stream may hold them.
DotStream ReadDot(const std::string &text);

}  // namespace testing_support
