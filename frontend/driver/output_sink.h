// The output sink of a compile run: every line the front end writes that is
// not a numbered message goes through it, with what it belongs to. A run
// has exactly one sink, set by its caller (FrontEndRun); FrontEnd, the C
// interface, sets one that hands each line to the handler installed with
// FrontEndSetOutputHandler, or without one writes the text on standard
// output. Nothing in the front end writes on the process's standard output
// itself.
#pragma once

#include <cstdint>
#include <string_view>

// The first four are the C interface's LYNRIR_OUTPUT_ constants.
enum class OutputKind : uint8_t {
    AccessorNote,  // "Warning: Auto-Generating method: K:setX\n", at the class's PUBLISHED line
    FatalError,    // "fatal erro": the parser's stack is full
    EchoedText,    // a character of an unterminated bracket string
    DebugDump,     // options 42 and 43 (scanner buffer, graph text); a refused group link
    ParseTrace,    // a line of the parse trace (ParseTraceEnable)
    TokenListing,  // a line of a caller's token listing (from the scanner's token observer)
    Documentation, // a class's section of its .dtl file (option 44), to a sink that takes them; file is
                   // the file the class was declared in, line its PUBLISHED line; an empty text for a
                   // class without a PUBLISHED section
};

struct OutputLine {
    OutputKind kind;
    std::string_view file;  // the file the line belongs to
    int32_t line;           // its line there; 0 when none
    std::string_view text;  // the text exactly as it would be printed (line ends included)
};

class OutputSink {
public:
    virtual void Write(const OutputLine &line) = 0;
    // Whether Documentation lines go to the sink. For a sink that does not
    // take them (and without a sink) the front end appends each section to
    // the .dtl file beside the class's file itself, as FrontEnd does.
    virtual bool TakesDocumentation() const { return false; }

protected:
    ~OutputSink() = default;
};

// Writes each line's text on standard output, as FrontEnd does.
class StandardOutputSink final : public OutputSink {
public:
    void Write(const OutputLine &line) override;
};

// Hand text to the running compile's sink (nothing outside a run), named
// after the file messages name now; EmitOutputIn names another file.
void EmitOutput(OutputKind kind, int32_t line, std::string_view text);
void EmitOutputIn(OutputKind kind, std::string_view file, int32_t line, std::string_view text);
