// The message library: the table, the print format, per-run counts and the
// debug heap.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lynerr.h"

namespace {

// These tests follow a message from the reporting call through the stored diagnostic to its
// printed line, and also check the debug heap's counters and the collector used on its own. The
// fixture opens a run named m.src before each of its tests; the tests report through the Qe2
// functions, read the result back from RunMessages and print it with Format. The run's messages
// and the heap counters are shared between tests, so a test outside the fixture calls ErrInstall
// itself or compares with values read at its start. RunMessages has to be read before the next
// ErrInstall, which empties it.
class Messages : public ::testing::Test {
protected:
    void SetUp() override
    {
        lynerr::SetOutput(nullptr);
        ErrInstall(file);
    }
    // A member rather than a local of SetUp, so the name stays alive through the whole test body,
    // whatever ErrInstall keeps of it.
    char file[8] = "m.src";
};

TEST_F(Messages, EveryCodeHasOneEntryAndItsSeverityFollowsTheCodeClass)
{
    std::set<uint32_t> seen;
    for (const lynerr::MessageInfo &m : lynerr::Table()) {
        // insert gives false in second when the code is already in the set, so a duplicate entry
        // fails here with its code in hex.
        EXPECT_TRUE(seen.insert(m.code).second) << std::hex << m.code;
        EXPECT_NE(std::string(m.text), "");
        // Both top bits have to be set: 0x80000000 alone leaves 0x80000000 after the mask, which
        // is not the error class.
        bool error = (m.code & 0xC0000000u) == 0xC0000000u;
        EXPECT_EQ(m.severity == lynerr::Severity::Error, error) << std::hex << m.code;
        // This compares addresses, so Lookup has to return the table's own entry. The loop
        // variable must stay a reference; with a copy no address would match.
        EXPECT_EQ(lynerr::Lookup(m.code), &m);
    }
    EXPECT_EQ(lynerr::Lookup(0x12345678u), nullptr);
}

TEST_F(Messages, FormatNamesFileLineSeverityTextAndNumber)
{
    // The argument order differs between the two families: Qe2Error and Qe2Warning take the column
    // last, after the text, while the Va1 forms take it before their argument. Column 0 is left
    // out of the printed position and column 9 prints as "a.src:4:9".
    Qe2Error(MSG_STATEMENTS_BEFORE_ROUTINE, "a.src", 12, nullptr, 0);
    Qe2Warning(MSG_PROCEDURE_RETURN_VALUE, nullptr, 3, nullptr, 0);  // null file: the run's
    Qe2Va1Error(MSG_PUBLISHED_WITHOUT_BASE, "a.src", 7, 0, "Foo");
    Qe2Error(MSG_BAD_PRAGMA, "a.src", 2, "#pragma nonsense", 0);
    Qe2Warning(MSG_FUNCTION_RETURN_NO_VALUE, "a.src", 4, nullptr, 9);
    const auto &m = lynerr::RunMessages();
    // An assertion rather than an expectation, because the lines below index the vector up to 4.
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(lynerr::Format(m[0]),
              "a.src:12: error: statements before the first routine (no implicit MAIN routine) [E0204]");
    EXPECT_EQ(lynerr::Format(m[1]),
              "m.src:3: warning: RETURN with a value in a PROCEDURE; the value is dropped [W0101]");
    EXPECT_EQ(lynerr::Format(m[2]),
              "a.src:7: error: class Foo has a PUBLISHED section but no base class (FROM) [E0300]");
    EXPECT_EQ(lynerr::Format(m[3]), "a.src:2: error: invalid #pragma directive: #pragma nonsense [E0257]");
    EXPECT_EQ(lynerr::Format(m[4]),
              "a.src:4:9: warning: RETURN without a value in a FUNCTION; NIL returned [W0100]");
}

TEST_F(Messages, CountsArePerRun)
{
    Qe2Error(MSG_SYNTAX, nullptr, 1, nullptr, 0);
    Qe2Error(MSG_SYNTAX, nullptr, 2, nullptr, 0);
    Qe2Va1Warning(MSG_FUNCTION_NO_RETURN, nullptr, 2, 0, "f");
    // The one notice that goes through the error reporter counts as a warning.
    Qe2Error(MSG_DESCRIPTION_NOT_STRING, nullptr, 2, nullptr, 0);
    EXPECT_EQ(lynerr::ErrorCount(), 2);
    EXPECT_EQ(lynerr::WarningCount(), 2);
    // Read before the new run and compared only with itself, since this count carries over from
    // run to run and earlier tests in the same process may have added to it.
    int total = lynerr::TotalErrorCount();
    char next[] = "n.src";
    ErrInstall(next);
    EXPECT_EQ(lynerr::ErrorCount(), 0);
    EXPECT_EQ(lynerr::WarningCount(), 0);
    EXPECT_TRUE(lynerr::RunMessages().empty());
    EXPECT_EQ(lynerr::TotalErrorCount(), total);
}

TEST_F(Messages, MessageWithoutPositionNamesTheCommand)
{
    // The run does have a file name, m.src, yet the printed line begins with the command: the
    // missing position decides the prefix, not a missing run name.
    printMessage(MSG_NO_SOURCE_NAME, 0);
    ASSERT_EQ(lynerr::RunMessages().size(), 1u);
    EXPECT_EQ(lynerr::Format(lynerr::RunMessages()[0]),
              "lynrir: warning: no source file name given; nothing compiled [W0023]");
}

TEST_F(Messages, ReportsKeepTheirOwnCopiesOfTexts)
{
    char buffer[] = "first";
    // One buffer serves as both file name and argument. After the change below it reads "Xirst",
    // so a stored pointer would show up as a wrong file name.
    Qe2Va1Error(MSG_PUBLISHED_WITHOUT_BASE, buffer, 1, 0, buffer);
    buffer[0] = 'X';
    EXPECT_EQ(lynerr::RunMessages()[0].file, "first");
}

TEST(DebugHeap, CountsLiveBlocksAndBytes)
{
    // Both counters are compared with these starting values, because blocks from elsewhere in the
    // process may still be live.
    long blocks = lynerr::HeapLiveBlocks();
    long bytes = lynerr::HeapLiveBytes();
    void *a = ndbgmalloc(100);
    void *b = ndbgmalloc(28);
    EXPECT_EQ(lynerr::HeapLiveBlocks(), blocks + 2);
    EXPECT_EQ(lynerr::HeapLiveBytes(), bytes + 128);
    // Growing from 100 to 200 bytes adds only the difference: 200 + 28 = 228 bytes over the start,
    // still in two blocks.
    a = ndbgrealloc(a, 200);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(lynerr::HeapLiveBytes(), bytes + 228);
    ndbgfree(a);
    ndbgfree(b);
    // Freeing null must leave both counters as they are; a decrement here would put the block
    // count one below the start.
    ndbgfree(nullptr);
    EXPECT_EQ(lynerr::HeapLiveBlocks(), blocks);
    EXPECT_EQ(lynerr::HeapLiveBytes(), bytes);
}

TEST(DebugHeap, InjectedFailureLeavesTheBlockValid)
{
    void *a = ndbgmalloc(8);
    static_cast<char *>(a)[0] = 'k';
    // The argument is the number of allocations that still succeed, so 0 makes the very next one
    // fail. A realloc counts as an allocation here.
    lynerr::HeapFailAfter(0);
    // The result is not assigned to a: on failure the old block still belongs to the caller, and
    // its pointer is needed for the check and the free below.
    EXPECT_EQ(ndbgrealloc(a, 64), nullptr);
    EXPECT_EQ(static_cast<char *>(a)[0], 'k');
    void *c = ndbgmalloc(8);  // the failure happened once
    EXPECT_NE(c, nullptr);
    ndbgfree(c);
    ndbgfree(a);
}

}  // namespace

namespace {

// A consumer that writes down what it is handed, in order.
class Listing final : public lynerr::DiagnosticConsumer {
public:
    // The note count is taken at the moment of the hand-over, so a note added afterwards appears
    // as a line of its own and not in this number.
    void Report(const lynerr::Diagnostic &d) override
    {
        seen += std::string(lynerr::SeverityName(d.severity)) + " " + d.text + " (" + std::to_string(d.notes.size()) +
                " notes)\n";
    }
    void Note(const lynerr::Diagnostic &n) override { seen += "late note " + n.text + "\n"; }
    std::string seen;
};

// Code 1 lacks the error bits, so the collector's counts in these tests must come from the
// severity passed in, not from the code.
lynerr::Diagnostic Made(lynerr::Severity s, const char *text) { return {1, s, "c.src", 3, 0, text}; }

TEST(DiagnosticCollector, KeepsCountsAndHandsOnInOrder)
{
    using lynerr::Severity;
    Listing listing;
    lynerr::DiagnosticCollector c;
    c.SetConsumer(&listing);
    lynerr::Diagnostic withNote = Made(Severity::Error, "first");
    withNote.notes.push_back(Made(Severity::Note, "early"));
    // The early note travels inside the message, so the consumer sees "1 notes" and gets no
    // separate Note call for it.
    c.Report(withNote);
    c.AddNote(Made(Severity::Warning, "late"));  // a note whatever it was made as
    c.Report(Made(Severity::Warning, "second"));
    EXPECT_EQ(listing.seen, "error first (1 notes)\nlate note late\nwarning second (0 notes)\n");
    EXPECT_EQ(c.Errors(), 1);
    // Only "second" counts. The late note was made as a warning, but AddNote turned it into a note
    // of the first message.
    EXPECT_EQ(c.Warnings(), 1);
    ASSERT_EQ(c.All().size(), 2u);
    ASSERT_EQ(c.All()[0].notes.size(), 2u);
    EXPECT_EQ(c.All()[0].notes[1].severity, Severity::Note);

    // Without warnings, a warning and the notes that follow it go; an error
    // after it is kept again.
    lynerr::DiagnosticCollector quiet;
    quiet.KeepWarnings(false);
    quiet.Report(Made(Severity::Warning, "dropped"));
    // The warning it belongs to was dropped, so this note has nothing to attach to and must vanish
    // as well.
    quiet.AddNote(Made(Severity::Note, "its note"));
    quiet.Report(Made(Severity::Error, "kept"));
    quiet.AddNote(Made(Severity::Note, "kept note"));
    EXPECT_EQ(quiet.Warnings(), 0);
    EXPECT_EQ(quiet.Errors(), 1);
    ASSERT_EQ(quiet.All().size(), 1u);
    EXPECT_EQ(quiet.All()[0].notes.size(), 1u);
    // TakeAll hands the messages over and leaves the collector empty, so HasErrors no longer
    // reports the error that was taken.
    std::vector<lynerr::Diagnostic> taken = quiet.TakeAll();
    EXPECT_EQ(taken.size(), 1u);
    EXPECT_TRUE(quiet.All().empty());
    EXPECT_FALSE(quiet.HasErrors());
}

// A message held back until what follows bears it out keeps its place
// before a later message, and becomes follow-on only when settled so;
// messages reported in a FollowOnScope are follow-on, and counted apart.
TEST_F(Messages, ProvisionalAndFollowOnMessages)
{
    lynerr::ReportProvisional(MSG_FUNCTION_NO_RETURN, nullptr, 2, 0, "f");
    EXPECT_TRUE(lynerr::RunMessages().empty());
    Qe2Error(MSG_SYNTAX, nullptr, 3, nullptr, 4);
    lynerr::ReportProvisional(MSG_PROCEDURE_NO_RETURN, nullptr, 5, 0, "p");
    lynerr::SettleProvisional(true);
    lynerr::SettleProvisional(false);  // nothing held: nothing reported
    {
        lynerr::FollowOnScope followOn(true);
        lynerr::FollowOnScope notThis(false);
        Qe2Error(MSG_UNEXPECTED_ENDIF, nullptr, 6, nullptr, 1);
    }
    Qe2Error(MSG_SYNTAX, nullptr, 7, nullptr, 0);
    std::vector<std::string> formatted;
    for (const lynerr::Diagnostic &d : lynerr::RunMessages())
        formatted.push_back(lynerr::Format(d));
    EXPECT_EQ(formatted, (std::vector<std::string>{
                             "m.src:2: warning: function f does not end with RETURN; RETURN NIL added [W0105]",
                             "m.src:3:4: error: syntax error [E0200]",
                             "m.src:5: warning: procedure p does not end with RETURN; RETURN added [W0106] (follow-on)",
                             "m.src:6:1: error: END or ENDIF without a matching block [E0221] (follow-on)",
                             "m.src:7: error: syntax error [E0200]",
                         }));
    EXPECT_EQ(lynerr::ErrorCount(), 3);
    EXPECT_EQ(lynerr::WarningCount(), 2);

    // Passing the stored messages to a fresh collector shows that the follow-on mark travels with
    // each diagnostic. Errors gives 3 with the follow-on one included, and FollowOnErrors tells
    // how many of those 3 are follow-on.
    lynerr::DiagnosticCollector c;
    for (const lynerr::Diagnostic &d : lynerr::RunMessages())
        c.Report(d);
    EXPECT_EQ(c.Errors(), 3);
    EXPECT_EQ(c.FollowOnErrors(), 1);
    EXPECT_EQ(c.Warnings(), 2);
    EXPECT_EQ(c.FollowOnWarnings(), 1);

    // A new run forgets what the last one held back.
    lynerr::ReportProvisional(MSG_FUNCTION_NO_RETURN, nullptr, 2, 0, "f");
    // The new run starts while a warning is still held; settling it afterwards must report
    // nothing.
    ErrInstall(file);
    lynerr::SettleProvisional(false);
    EXPECT_TRUE(lynerr::RunMessages().empty());
}

// The front end's messages and their notes reach the consumer the caller
// set, as they are reported.
TEST(DiagnosticCollector, TheMessageLibraryHandsARunsMessagesToItsConsumer)
{
    Listing listing;
    // The listing is a local object, so the earlier consumer has to be put back before the test
    // ends, or later reports would reach a dead object. That happens before the ASSERT below,
    // which can leave the test early.
    lynerr::DiagnosticConsumer *before = lynerr::Consumer();
    lynerr::SetConsumer(&listing);
    char file[] = "k.src";
    ErrInstall(file);
    // The error is handed on at once, before its note exists, hence "0 notes" in the listing,
    // while the stored message ends up with one note.
    Qe2Error(MSG_UNEXPECTED_END, nullptr, 4, nullptr, 0);
    Qe2Note(nullptr, 2, 0, "the IF opened at line 2 is not closed");
    lynerr::SetConsumer(before);
    EXPECT_EQ(listing.seen, "error unexpected end of file: a statement or block is not closed (0 notes)\n"
                            "late note the IF opened at line 2 is not closed\n");
    ASSERT_EQ(lynerr::RunMessages().size(), 1u);
    EXPECT_EQ(lynerr::RunMessages()[0].notes.size(), 1u);
}

}  // namespace
