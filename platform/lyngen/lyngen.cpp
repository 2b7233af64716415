// The code generator's record of exported routines and required libraries.
#include "lyngen.h"

namespace lyngen {
namespace {

struct Program {
    std::vector<Export> exports;
    std::vector<std::string> libraries;
};

Program &program()
{
    // Constructed on first use, so even a call made during another file's static initialization
    // finds it ready.
    static Program p;
    return p;
}

}  // namespace

const std::vector<Export> &Exports() { return program().exports; }
const std::vector<std::string> &RequiredLibraries() { return program().libraries; }

void Reset()
{
    // The vectors are emptied in place: references from Exports stay usable, but those to single
    // entries do not.
    program().exports.clear();
    program().libraries.clear();
}

}  // namespace lyngen

void GenIExport(char *name, char *alias, unsigned short ordinal)
{
    lyngen::program().exports.push_back({name ? name : "", alias ? alias : "", ordinal});
}

void GenIAddReqLib(char *name) { lyngen::program().libraries.push_back(name ? name : ""); }

// Drops the libraries only; exports stay until Reset.
void GenIDeleteReqLibs() { lyngen::program().libraries.clear(); }
