// The frame of the files' graphs on one output: the HTML page around its
// sections, the JSON array around the graphs (with a comma between two),
// so that the output is one document however many files there are. Text
// and DOT need none: each is a stream of one graph per file.
#pragma once

#include <string>

#include "command_options.h"

namespace cli {

struct GraphFrame;

class GraphDocument {
public:
    explicit GraphDocument(GraphFormat format);
    std::string Start() const;
    // What goes before the next file's graph.
    std::string BeforeGraph();
    std::string End() const;

private:
    const GraphFrame *frame_;
    bool first_ = true;
};

}  // namespace cli
