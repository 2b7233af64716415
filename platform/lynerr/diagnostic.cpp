/*
 * Report counts a diagnostic, shows it to the consumer and stores it; lastKept_ then tells AddNote
 * whether the newest stored entry is the one a note belongs to.
 */
#include "diagnostic.h"

#include <utility>

namespace lynerr {

const char *SeverityName(Severity s)
{
    return s == Severity::Error ? "error" : s == Severity::Warning ? "warning" : "note";
}

void DiagnosticCollector::Report(Diagnostic d)
{
    lastKept_ = d.severity != Severity::Warning || keepWarnings_;
    if (!lastKept_)
        return;
    if (d.severity == Severity::Error) {
        ++errors_;
        followOnErrors_ += d.followOn ? 1 : 0;
    } else if (d.severity == Severity::Warning) {
        ++warnings_;
        followOnWarnings_ += d.followOn ? 1 : 0;
    }
    // The consumer comes first, since the move below empties d.
    if (consumer_)
        consumer_->Report(d);
    kept_.push_back(std::move(d));
}

void DiagnosticCollector::AddNote(Diagnostic note)
{
    if (kept_.empty() || !lastKept_)
        return;
    // Set before the consumer sees the note, whatever severity the caller gave.
    note.severity = Severity::Note;
    if (consumer_)
        consumer_->Note(note);
    kept_.back().notes.push_back(std::move(note));
}

std::vector<Diagnostic> DiagnosticCollector::TakeAll()
{
    std::vector<Diagnostic> all = std::move(kept_);
    // Resets the counts too, and leaves kept_ surely empty after the move.
    Clear();
    return all;
}

void DiagnosticCollector::Clear()
{
    kept_.clear();
    errors_ = warnings_ = followOnErrors_ = followOnWarnings_ = 0;
    lastKept_ = false;
}

}  // namespace lynerr
