// Documentation as the front end's writer makes it (option 44), read back
// line by line: a .dtl text is a sequence of class sections, each the
// fixed lines of its class with its properties, events and methods between
// them, every free text (a description, a category, a type) on a line of
// its own. A text that is not such a sequence fails, naming the line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "component/published_classes.h"

namespace fuzzing {

struct DocumentedClass {
    std::string name;
    std::vector<std::string> properties, events, methods;  // by name, in the order documented
};

// The sections of text, in order (none for an empty text). where names the
// text in a failure.
std::vector<DocumentedClass> ReadDocumentation(std::string_view text, const std::string &where);

// A section documents the properties, events and methods the component
// model registered for its class, by name and in their order.
void CheckDocumentedMembers(const DocumentedClass &documented, const PublishedClass &model, const std::string &where);

// Whether word is in one of texts as written.
bool AppearsIn(const std::string &word, const std::vector<std::string_view> &texts);

}  // namespace fuzzing
