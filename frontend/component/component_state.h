// The one component model of the library, and what its generators share.
// Internal to frontend/component/ (and the tests, which inspect the model).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "component/component_records.h"

struct ComponentModel {
    ComponentClass currentClass;    // what is known about the class being declared
    MemberList pendingParameters;   // typed parameters since a method last took them
    ComponentMember pendingMember;  // type, category, description and extra of the next member
    uintptr_t publishedMarker = 0;  // 0 until a PUBLISHED keyword in this run, then the graph's serial
    MemberList finishedClasses;     // ComponentClass records, in the order the classes ended

    DynString runFile;              // the file of the run, from ResetComponentModel on
    bool declarationsDue = false;   // ExpandClassEnd has promised the scanner declaration lines
    // The class being declared: begun (its CLASS keyword) and not ended
    // yet; the parser's recoveries when it began; and whether it had one
    // by its ENDCLASS, which leaves it without generated text.
    bool classOpen = false;
    uint32_t recoveriesAtClass = 0;
    bool classBroken = false;
    // Mangled names of METHOD definitions met before their class ended.
    std::vector<std::string> earlyImplementations;
};

ComponentModel &TheComponentModel();

// The current class takes the current file as its own unless it has one.
void RememberClassFile();
// The file a class was declared in: its own, else the current file, else
// the run's, else (nothing known at all) the class's name.
const char *ClassFileOf(const ComponentClass &c);

// Whether the parser recovered from a syntax error since the current class
// began: the parse may have lost the class, and text generated for it
// would be read outside it.
bool ClassHadRecovery();
// The current class's members, pending member and parameters go, as after
// a finished class, but nothing is generated from them.
void DiscardClassMembers();

// --- Generated text and where it goes ---

// Puts text after the whole source text: after the last loaded character
// once the caller's text has all been loaded, else when its last part has
// been. False (after an error report) when the buffer cannot take it.
bool AppendToLoadedText(const char *text, int n);
// text as a literal that the scanner reads back as the same text: in
// double quotes; in single quotes when it holds a double quote but no
// single quote; else pieces of either kind joined by "+".
void AppendSourceLiteral(DynString &out, const DynString &text);

// --- The documentation file ---

// With option 44: appends the class's section to the .dtl beside the file
// the class was declared in; reports a file that cannot be written.
void WriteDocumentationFile(ComponentClass &c);
// file with the extension of its last path component replaced by ".dtl"
// (added when it has none).
DynString DocumentationFileName(const char *file);
// The name a typed parameter gets in the documentation: the type's prefix
// letter in front, unless it is there already.
void DocumentParameterName(DynString &name, const DynString &type);

// --- Accessors the programmer wrote ---

// Applies the METHOD definitions met before the class ended.
void ApplyEarlyImplementations(ComponentClass &finished);
