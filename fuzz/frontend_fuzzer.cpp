// FrontEnd on arbitrary bytes. The first byte chooses the run's settings
// (fuzz_support.h); bit 0 of the second switches option 44 on, so that
// every class that ends hands its documentation section to the run's sink
// (which takes them, as the command's does); the rest is the source text.
// Besides the sanitizers' findings, a run must give back every debug-heap
// block when its graph is deleted, and leave nothing behind in the
// component model; every code block's source text is a piece of the input
// from its "{" to its "}" (or to a NUL within); and the documentation reads
// back as the writer's sections (documentation_check.h): with option 44,
// one for each class that ended, the finished ones with the members the
// model registered, a class's name as the input writes it, and a section
// for no class besides those unless the run had errors (a class that
// recovery dropped still ends); and that of every finished class when it
// is marked published again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "component/component_state.h"
#include "component/published_classes.h"
#include "documentation_check.h"
#include "fuzz_support.h"
#include "lyngen.h"
#include "lynerr.h"

namespace {

constexpr uint8_t kDocumentation = 0x01;

void CheckCodeBlocks(const _sgraph *g, std::string_view input)
{
    for (uint32_t n = 1; n < g->count; ++n) {
        if (g->nodes[n].kind != NK_CODEBLOCK || !g->nodes[n].data)
            continue;
        // A NUL of the text (in a string of the block) ends the copy there.
        const std::string_view block(reinterpret_cast<const char *>(g->nodes[n].data));
        const bool whole = !block.empty() && block.back() == '}' && input.find(block) != input.npos;
        const bool cut = !block.empty() && input.find(std::string(block) + '\0') != input.npos;
        if (block.empty() || block.front() != '{' || !(whole || cut))
            fuzzing::Fail("a code block's source is not its text", std::string(block));
    }
}

// Each class that ends hands over its section; one without a PUBLISHED
// section an empty one.
void CheckSections(const std::vector<fuzzing::DocumentationLine> &sections, std::string_view input)
{
    const std::vector<PublishedClass> model = PublishedClasses();
    size_t finished = 0;
    while (finished < model.size() && !model[finished].name.empty())
        ++finished;
    const bool errors = lynerr::ErrorCount() > 0;
    if (sections.size() < finished || (!errors && sections.size() != finished))
        fuzzing::Fail("documentation sections for other classes than those that ended",
                      std::to_string(sections.size()) + " sections, " + std::to_string(finished) +
                          " classes finished");
    for (size_t n = 0; n < sections.size(); ++n) {
        const fuzzing::DocumentationLine &s = sections[n];
        const std::string where = "section " + std::to_string(n + 1) + " (" + s.file + ":" + std::to_string(s.line) + ")";
        const std::vector<fuzzing::DocumentedClass> read = fuzzing::ReadDocumentation(s.text, where);
        if (read.size() > 1)
            fuzzing::Fail("one class's documentation holds several sections", where);
        if (read.empty())
            continue;
        const fuzzing::DocumentedClass &c = read[0];
        if (!fuzzing::AppearsIn(c.name, {input}))
            fuzzing::Fail("a documented class's name is not in the input", where + ": " + c.name);
        if (s.line < 1)
            fuzzing::Fail("a documentation section without its PUBLISHED line", where);
        // Without errors the sections are the finished classes'.
        if (!errors) {
            if (model[n].name != c.name)
                fuzzing::Fail("a documentation section of another class than the one that ended",
                              where + ": " + c.name + ", finished " + model[n].name);
            fuzzing::CheckDocumentedMembers(c, model[n], where);
        }
    }
}

// A finished class is no longer marked published: marked again, every
// class documents its members as the .dtl writer would.
void CheckDocumentationInMemory()
{
    for (ComponentMember *m = TheComponentModel().finishedClasses.head; m; m = m->next) {
        auto &c = static_cast<ComponentClass &>(*m);
        DynString doc;
        const int32_t published = c.published;
        c.published = 1;
        c.EmitDocumentation(doc);
        c.published = published;
        const std::string name = c.name.CStr();
        const std::vector<fuzzing::DocumentedClass> read = fuzzing::ReadDocumentation(
            std::string_view(doc.CStr(), static_cast<size_t>(doc.Length())), "the documentation of class " + name);
        if (read.size() != 1 || read[0].name != name)
            fuzzing::Fail("a finished class's documentation is not one section of its own", name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t settings = data[0];
    const bool documentation = (data[1] & kDocumentation) != 0;
    const std::string_view input(reinterpret_cast<const char *>(data + 2), size - 2);
    std::vector<fuzzing::DocumentationLine> sections;
    const long heapBefore = lynerr::HeapLiveBlocks();
    _sgraph *g = fuzzing::Compile(data + 2, size - 2, settings, "fuzz.src", documentation ? &sections : nullptr);
    if (!g)
        fuzzing::Fail("FrontEnd gave no graph");
    CheckCodeBlocks(g, input);
    if (documentation)
        CheckSections(sections, input);
    CheckDocumentationInMemory();
    SgraphDelete(g);
    if (lynerr::HeapLiveBlocks() != heapBefore)
        fuzzing::Fail("debug-heap blocks still out after the graph was deleted");
    lyngen::Reset();  // the exports of one program, not of every input
    fuzzing::ExpectNothingLeftBehind();
    return 0;
}
