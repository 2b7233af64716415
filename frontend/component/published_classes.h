// What the component model holds after a run, as plain data: the classes
// it finished, with their published members (properties, events) and typed
// methods, for a caller that shows them beside the run's graph (the
// command's summary). Read it after the run and before the next, which
// starts the model afresh.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PublishedMember {
    enum class Kind { Property, Event, Method };
    Kind kind = Kind::Property;
    // The class-body node of the declaration: the placeholder of a PROPERTY
    // or EVENT, the first name of a METHOD's name list; 0 when not known.
    uint32_t node = 0;
    std::string name, type, category, description;
    std::string options;  // property: READONLY,NOSAVE,...; event: the handler; method: the MESSAGE number
    // A method's typed parameters: the prefix (REF as written) and the type
    // of each. Their names are left out: writing the documentation gives
    // them a type letter.
    std::vector<std::string> parameterTypes;
};

struct PublishedClass {
    std::string name;     // empty for members of a class the run did not finish
    std::string category, description;
    std::vector<PublishedMember> members;  // properties, events, methods, each in declaration order
};

// The finished classes in the order they ended; last, without a name, the
// members of a class still unfinished at the end of the run, if it has any.
std::vector<PublishedClass> PublishedClasses();
