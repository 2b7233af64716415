// lynrir --lsp as an editor runs it: framed requests on standard input, and
// on standard output the framed answers and nothing else.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "command_support.h"

namespace {

using testing_support::LynrirApart;
using testing_support::Source;

// The length counts bytes, so a body with NUL bytes in it is framed whole: Framed("{}") gives
// "Content-Length: 2", two line ends, then the two bytes.
std::string Framed(const std::string &body) { return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body; }

// The bodies of the framed messages of out; "?" and the rest when out holds
// anything else.
std::vector<std::string> Bodies(const std::string &out)
{
    // Walks out from message to message, each search starting where the last body ended, so a
    // stray byte between two messages becomes a "?" entry instead of being skipped.
    std::vector<std::string> bodies;
    size_t at = 0;
    const std::string head = "Content-Length: ";
    while (at < out.size()) {
        const size_t end = out.find("\r\n\r\n", at);
        // The header has to begin exactly at this offset and be closed by a blank line; otherwise
        // no length can be trusted and the rest is handed back in one piece.
        if (out.compare(at, head.size(), head) != 0 || end == std::string::npos) {
            bodies.push_back("?" + out.substr(at));
            break;
        }
        const size_t length = std::stoul(out.substr(at + head.size(), end - at - head.size()));
        // A body cut off by the end of out comes back short, since substr stops there; the offset
        // below then lies past the end and the loop finishes.
        bodies.push_back(out.substr(end + 4, length));
        // With "Content-Length: 2" at offset 0 the digit is at 16, the blank line is found at 17,
        // the body starts at 21 and the next header is looked for at 23.
        at = end + 4 + length;
    }
    return bodies;
}

// One whole session of the server: what the client sends, what must come back and how the process
// exits.
struct Transcript {
    const char *name;
    std::vector<std::string> in;   // message bodies, framed when sent
    // Each entry is compared as a prefix of the answer at its place, so one may stop before text
    // that varies; the number of answers must match exactly.
    std::vector<std::string> out;  // the bodies expected, in order
    // 0 when a shutdown request came before the session ended, by exit or by the end of the input;
    // 1 when none did.
    int status;
};

const char kInitialize[] = R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})";
// Ends at the opening quote of the version, so that the expectation holds whatever version the
// server reports. Its id is that of kInitialize, and the two must change together.
const char kInitialized[] = R"({"jsonrpc":"2.0","id":1,"result":{"capabilities":{"positionEncoding":"utf-16",)"
                            R"("textDocumentSync":{"openClose":true,"change":2}},"serverInfo":{"name":"lynrir","version":")";
const char kShutdown[] = R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})";
// The answer to kShutdown, whose name differs by one capital letter: that one goes into a
// transcript's input, this one into its output.
const char kShutDown[] = R"({"jsonrpc":"2.0","id":2,"result":null})";
// Without an id this is a notification, which gets no answer, so it adds nothing to the expected
// messages.
const char kExit[] = R"({"jsonrpc":"2.0","method":"exit"})";

// The expected list is shorter than the input wherever a message gets no answer. In "what is no
// request" ten messages bring eight answers: the unknown notification and the stray response with
// id 6 are passed over in silence. A refused message is answered under its own id when that can be
// used, as 3 is, and under null when it is an object or could not be read.
const Transcript kTranscripts[] = {
    {"the lifecycle", {kInitialize, R"({"jsonrpc":"2.0","method":"initialized","params":{}})", kShutdown, kExit},
     {kInitialized, kShutDown}, 0},
    {"utf-8 positions when the client offers them",
     {R"({"jsonrpc":"2.0","id":"x","method":"initialize","params":{"capabilities":{"general":)"
      R"({"positionEncodings":["utf-16","utf-8"]}}}})"},
     {R"({"jsonrpc":"2.0","id":"x","result":{"capabilities":{"positionEncoding":"utf-8",)"}, 1},
    {"requests before initialize; notifications then are dropped; exit without shutdown",
     {R"({"jsonrpc":"2.0","id":7,"method":"textDocument/hover","params":{}})",
      R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{}})", kExit},
     {R"({"jsonrpc":"2.0","id":7,"error":{"code":-32002,"message":"the server is not initialized yet"}})"}, 1},
    {"what is no request",
     {kInitialize, "{bad", std::string("\0\0", 2), R"([1,2])", R"({"jsonrpc":"1.0","id":3,"method":"x"})",
      R"({"jsonrpc":"2.0","id":{},"method":"x"})", R"({"jsonrpc":"2.0","id":4,"method":"no/such"})",
      R"({"jsonrpc":"2.0","method":"no/such"})", R"({"jsonrpc":"2.0","id":5,"method":"initialize","params":{}})",
      R"({"jsonrpc":"2.0","id":6,"result":null})"},
     {kInitialized,
      R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"parse error at byte 1: a member's name must be a string"}})",
      R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"parse error at byte 0: not a value"}})",
      R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"not a JSON-RPC 2.0 message"}})",
      R"({"jsonrpc":"2.0","id":3,"error":{"code":-32600,"message":"not a JSON-RPC 2.0 message"}})",
      R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"not a JSON-RPC 2.0 message"}})",
      R"({"jsonrpc":"2.0","id":4,"error":{"code":-32601,"message":"no method no/such"}})",
      R"({"jsonrpc":"2.0","id":5,"error":{"code":-32600,"message":"initialize was sent already"}})"},
     1},
    {"after shutdown every request is refused; the end of the input ends the server",
     {kInitialize, kShutdown, R"({"jsonrpc":"2.0","id":3,"method":"shutdown"})"},
     {kInitialized, kShutDown, R"({"jsonrpc":"2.0","id":3,"error":{"code":-32600,"message":"the server is shut down"}})"},
     0},
};

TEST(LanguageServer, Transcripts)
{
    for (const Transcript &t : kTranscripts) {
        std::string input;
        for (const std::string &body : t.in)
            input += Framed(body);
        const std::string file = Source("transcript.in", input);
        const testing_support::CommandRun r = LynrirApart("--lsp <" + file);
        EXPECT_EQ(r.status, t.status) << t.name;
        // Even the sessions full of bad messages leave standard error empty: the server reports
        // them in its framed answers.
        EXPECT_EQ(r.err, "") << t.name;
        const std::vector<std::string> got = Bodies(r.out);
        // Stops the test on a mismatch, because the loop below indexes the expected list by the
        // number of messages received.
        ASSERT_EQ(got.size(), t.out.size()) << t.name << "\n" << r.out;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].substr(0, t.out[i].size()), t.out[i]) << t.name << ", message " << i;
    }
}

// A header the server cannot use is said in a log message, and the
// messages after it are read.
TEST(LanguageServer, FramingErrorsAreLoggedAndPassed)
{
    const std::string file =
        Source("framing.in", "Content-Type: x\r\n\r\n" + Framed(kInitialize) + Framed(kShutdown) + Framed(kExit));
    const testing_support::CommandRun r = LynrirApart("--lsp <" + file);
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> got = Bodies(r.out);
    // The log message, then the answers to initialize and shutdown; exit brings none. The log
    // message comes first because the bad header was read first, before the server was
    // initialized.
    ASSERT_EQ(got.size(), 3u) << r.out;
    EXPECT_EQ(got[0], R"({"jsonrpc":"2.0","method":"window/logMessage","params":{"type":1,)"
                      R"("message":"a message header without a Content-Length was skipped"}})");
    EXPECT_EQ(got[1].substr(0, std::string(kInitialized).size()), kInitialized);
}

// A document's messages follow its edits, each publication with the
// document's version; closing it clears them.
TEST(LanguageServer, DiagnosticsFollowTheEdits)
{
    // In these raw strings a line end is the two characters of a JSON escape, which the server's
    // JSON reader turns into a line break. The IF in the text has no ENDIF, which is the error
    // expected from version 1.
    const std::string open =
        R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///w/a.src",)"
        R"("languageId":"lynrir","version":1,"text":"FUNCTION Main()\n   IF .T.\n      x := 1\n   RETURN x\n"}}})";
    const std::string repair =
        R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///w/a.src",)"
        R"("version":2},"contentChanges":[{"range":{"start":{"line":2,"character":12},"end":{"line":2,"character":12}},)"
        R"("text":"\n   ENDIF"}]}})";
    const std::string close =
        R"({"jsonrpc":"2.0","method":"textDocument/didClose","params":{"textDocument":{"uri":"file:///w/a.src"}}})";
    const std::string file =
        Source("edits.in", Framed(kInitialize) + Framed(open) + Framed(repair) + Framed(close) + Framed(kShutdown) +
                               Framed(kExit));
    const testing_support::CommandRun r = LynrirApart("--lsp <" + file);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> got = Bodies(r.out);
    // The answer to initialize, one publication each for the open, the edit and the close, and the
    // answer to shutdown.
    ASSERT_EQ(got.size(), 5u) << r.out;
    EXPECT_NE(got[1].find(R"("uri":"file:///w/a.src","version":1,"diagnostics":[{)"), std::string::npos) << got[1];
    EXPECT_NE(got[1].find(R"("severity":1,"code":"E0218","source":"lynrir")"), std::string::npos) << got[1];
    // The note: the IF at its line, the range over its word.
    EXPECT_NE(got[1].find(R"("relatedInformation":[{"location":{"uri":"file:///w/a.src","range":{"start":)"
                          R"({"line":1,"character":0},"end":{"line":1,"character":)"),
              std::string::npos)
        << got[1];
    // Compared whole, unlike the first publication: the repaired text must leave an empty list,
    // and under the version of the edit.
    EXPECT_EQ(got[2], R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":)"
                      R"({"uri":"file:///w/a.src","version":2,"diagnostics":[]}})");
    // After the close there is no version to report, so the member is left out and not sent as
    // null.
    EXPECT_EQ(got[3], R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":)"
                      R"({"uri":"file:///w/a.src","diagnostics":[]}})");
}

// A document's diagnostics do not depend on what was compiled before it:
// the same text after others (a published class, an error, a define of
// its own) gives the same answer as first.
TEST(LanguageServer, ADocumentsAnswerDependsOnItsTextAlone)
{
    // Escapes line ends and double quotes and nothing else, so the texts below must do without
    // backslashes, tabs and other characters that JSON wants escaped.
    auto open = [](const std::string &uri, const std::string &text, int version) {
        std::string escaped;
        for (char c : text)
            escaped += c == '\n' ? std::string("\\n") : c == '"' ? std::string("\\\"") : std::string(1, c);
        return Framed(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":")" + uri +
                      R"(","languageId":"lynrir","version":)" + std::to_string(version) + R"(,"text":")" + escaped +
                      "\"}}}");
    };
    // Has two weak spots on purpose: LIMIT is not defined here, and the WHILE is left open.
    // Anything kept from an earlier document that touches either would change the diagnostics.
    const std::string probe = "PROCEDURE Main()\n   LOCAL n := LIMIT\n   WHILE n > 0\n      n--\n   RETURN\n";
    // The first defines the very name the probe uses, the second breaks off inside a parameter
    // list, and the third rewrites WHILE lines, which would hide the probe's open loop if the rule
    // outlived its document.
    const std::string others[] = {
        "#define LIMIT 3\nCLASS Box FROM Base\nPUBLISHED:\n   PROPERTY Width AS NUMERIC READ nW WRITE nW\nENDCLASS\n",
        "FUNCTION f(\n",
        "#command WHILE <x> => QOut(<x>)\nx := 1\n",
    };
    std::string input = Framed(kInitialize) + open("file:///w/probe.src", probe, 1);
    int version = 2;
    for (const std::string &other : others) {
        input += open("file:///w/other" + std::to_string(version) + ".src", other, 1);
        // A new name each time makes this a first opening, not a second one of a document already
        // open.
        input += open("file:///w/probe" + std::to_string(version) + ".src", probe, version);
        ++version;
    }
    const std::string file = Source("independence.in", input + Framed(kShutdown) + Framed(kExit));
    const testing_support::CommandRun r = LynrirApart("--lsp <" + file);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> probes;
    for (const std::string &body : Bodies(r.out)) {
        const size_t diagnostics = body.find("\"diagnostics\":");
        // Keeps the part from the diagnostics on, which drops the version before it. The number in
        // the document's name is then removed, as the notes inside the diagnostics repeat the
        // name.
        if (body.find("file:///w/probe") != std::string::npos && diagnostics != std::string::npos)
            probes.push_back(std::regex_replace(body.substr(diagnostics), std::regex("probe[0-9]+"), "probe"));
    }
    ASSERT_EQ(probes.size(), 4u) << r.out;
    // Without this check four empty lists would pass as equal.
    EXPECT_NE(probes[0].find("E0218"), std::string::npos) << probes[0];  // the WHILE left open
    for (size_t i = 1; i < probes.size(); ++i)
        EXPECT_EQ(probes[i], probes[0]) << i;
}

// initializationOptions replace the command's switches: defines, include
// directories, the preprocessor; what is no option is said in a log message.
TEST(LanguageServer, InitializationOptions)
{
    // The document fails by its own #error unless LIMIT is defined, so its diagnostics show
    // whether the options reached the preprocessor.
    const std::string doc = R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{)"
                            R"("uri":"file:///w/o.src","languageId":"lynrir","version":1,"text":)"
                            R"("#ifndef LIMIT\n#error no LIMIT\n#endif\nx := LIMIT\nRETURN\n"}}})";
    struct Case {
        const char *options;
        const char *expect;  // in the diagnostics of the document, or in a log message
    };
    // The same document gives E0415 with no options, nothing with LIMIT defined, and a different
    // code under the light preprocessor. The last case has two faults, a string where an array
    // belongs and an unknown name, and both are told in one message.
    const Case kCases[] = {
        {"{}", R"("code":"E0415")"},
        {R"({"defines":["LIMIT=3"]})", R"("version":1,"diagnostics":[]})"},
        {R"({"preprocessor":"light"})", R"("code":"E0406")"},
        {R"({"defines":"LIMIT","colour":1})",
         R"("message":"initializationOptions: defines takes an array of strings; no initialization option colour")"},
    };
    for (const Case &c : kCases) {
        // The options are pasted in as they stand, so each case must be a complete JSON value.
        const std::string init = std::string(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{},)") +
                                 R"("initializationOptions":)" + c.options + "}}";
        const std::string file = Source("options.in", Framed(init) + Framed(doc) + Framed(kShutdown) + Framed(kExit));
        const testing_support::CommandRun r = LynrirApart("--lsp <" + file);
        EXPECT_EQ(r.status, 0) << c.options;
        EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.options << "\n" << r.out;
    }
}

TEST(LanguageServer, Help)
{
    const testing_support::CommandRun r = LynrirApart("--lsp --help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Language Server Protocol"), std::string::npos) << r.out;
}

}  // namespace
