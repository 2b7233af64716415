// The one diagnostic type: what the message library, the preprocessors, the
// command's renderers (text, JSON, SARIF) and the language server report,
// keep and show. A DiagnosticCollector keeps the diagnostics of one run
// (a compile, a file, a command) and counts them; whatever shows them as
// they come is a DiagnosticConsumer plugged into it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lynerr {

enum class Severity : uint8_t { Error, Warning, Note };

// "error", "warning", "note".
const char *SeverityName(Severity s);

struct Diagnostic {
    uint32_t code = 0;  // the message's code; 0 for a note
    Severity severity = Severity::Error;
    std::string file;   // "" when it names no file
    int line = 0;       // 0 when there is none
    int column = 0;     // 0 when unknown
    std::string text;   // the formatted text, its insert included
    std::vector<Diagnostic> notes = {};  // what the message leaves open and where, each a Note
    // Follows only from an earlier error (its recovery, or text generated
    // from what the error left): kept and counted apart, so that a viewer
    // can leave it out.
    bool followOn = false;
};

class DiagnosticConsumer {
public:
    // A diagnostic as it is reported, with the notes it has so far.
    virtual void Report(const Diagnostic &d) = 0;
    // A note added afterwards to the diagnostic reported last (as the
    // front end adds what an error at the end of input leaves open).
    virtual void Note(const Diagnostic &) {}

protected:
    ~DiagnosticConsumer() = default;
};

class DiagnosticCollector {
public:
    // Keep d (a warning only while warnings are kept), count it and hand it
    // on to the consumer.
    void Report(Diagnostic d);
    // A note on the diagnostic reported last (nothing when there is none,
    // or it was a warning that was not kept).
    void AddNote(Diagnostic note);

    const std::vector<Diagnostic> &All() const { return kept_; }
    std::vector<Diagnostic> TakeAll();
    // Every error and warning kept, follow-on ones included.
    int Errors() const { return errors_; }
    int Warnings() const { return warnings_; }
    bool HasErrors() const { return errors_ > 0; }
    // Of those, the follow-on ones.
    int FollowOnErrors() const { return followOnErrors_; }
    int FollowOnWarnings() const { return followOnWarnings_; }
    // Forget what was kept and counted (a new run).
    void Clear();

    // false: warnings are dropped as they come, neither kept nor counted.
    void KeepWarnings(bool keep) { keepWarnings_ = keep; }
    void SetConsumer(DiagnosticConsumer *consumer) { consumer_ = consumer; }
    DiagnosticConsumer *Consumer() const { return consumer_; }

private:
    std::vector<Diagnostic> kept_;
    int errors_ = 0;
    int warnings_ = 0;
    int followOnErrors_ = 0;
    int followOnWarnings_ = 0;
    bool keepWarnings_ = true;
    bool lastKept_ = false;
    DiagnosticConsumer *consumer_ = nullptr;
};

}  // namespace lynerr
