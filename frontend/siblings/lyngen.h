// lyngen: what the code generator learns from the front end: exported
// routines and the libraries the program requires.
#pragma once

#include <string>
#include <vector>

void GenIExport(char *name, char *alias, unsigned short ordinal);
void GenIAddReqLib(char *name);
void GenIDeleteReqLibs();

namespace lyngen {

struct Export {
    std::string name;
    std::string alias;
    unsigned short ordinal;
};

const std::vector<Export> &Exports();
const std::vector<std::string> &RequiredLibraries();
void Reset();  // forget exports and libraries (a new program)

}  // namespace lyngen
