// The lines of the files messages name, read once each, for showing the
// line under a message.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace cli {

class SourceLines {
public:
    // A text already in memory (the standard input) under its name.
    void Add(const std::string &file, const std::string &text);
    // Line `line` (1-based) of file, or null when the file cannot be read or
    // has no such line.
    const std::string *Line(const std::string &file, int line);

private:
    std::map<std::string, std::vector<std::string>> files_;
};

}  // namespace cli
