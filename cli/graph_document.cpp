#include "graph_document.h"

#include "html_graph.h"

namespace cli {

// What frames the graphs of one format.
struct GraphFrame {
    GraphFormat format;
    std::string (*start)();
    const char *between;
    std::string (*end)();
};

namespace {

const GraphFrame kFrames[] = {
    {GraphFormat::Html, HtmlPageStart, "", HtmlPageEnd},
    // Each graph's object ends its own line: the comma begins the next.
    {GraphFormat::Json, [] { return std::string("["); }, ",", [] { return std::string("]\n"); }},
};

}  // namespace

GraphDocument::GraphDocument(GraphFormat format) : frame_(nullptr)
{
    for (const GraphFrame &f : kFrames)
        if (f.format == format)
            frame_ = &f;
}

std::string GraphDocument::Start() const { return frame_ ? frame_->start() : std::string(); }

std::string GraphDocument::BeforeGraph()
{
    const bool first = first_;
    first_ = false;
    return frame_ && !first ? frame_->between : "";
}

std::string GraphDocument::End() const { return frame_ ? frame_->end() : std::string(); }

}  // namespace cli
