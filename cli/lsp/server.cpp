// The lifecycle and the dispatch of the language server.
#include "lsp/server.h"

#include <string>
#include <vector>

#include "compile_unit.h"
#include "lsp/document_check.h"
#include "lsp/message_framing.h"
#include "lynrir/lynrir.h"

namespace cli::lsp {
namespace {

// window/logMessage types.
constexpr int kLogError = 1;

// The common start of everything sent. The caller adds an id with a result or an error, or else a
// method with its params.
JsonValue Message()
{
    JsonValue m = JsonValue::Object();
    m.Set("jsonrpc", JsonValue::String("2.0"));
    return m;
}

// The top byte and the one below it make the two numbers: 0x01020003 gives "1.2", and the low 16
// bits are left out.
std::string Version()
{
    const uint32_t v = qe2RIRVersion();
    return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 0xFF);
}

// Whether the client offers utf-8 positions (general.positionEncodings).
bool OffersUtf8(const JsonValue &params)
{
    const JsonValue *capabilities = params.Find("capabilities");
    // Each lookup depends on the one before, so a client that leaves out any level gets false, and
    // with it UTF-16 positions.
    const JsonValue *general = capabilities ? capabilities->Find("general") : nullptr;
    const JsonValue *encodings = general ? general->Find("positionEncodings") : nullptr;
    if (!encodings || !encodings->Is(JsonValue::Kind::Array))
        return false;
    for (const JsonValue &e : encodings->Items())
        if (e.Is(JsonValue::Kind::String) && e.Text() == "utf-8")
            return true;
    return false;
}

// initializationOptions: each one given replaces the command's switch; the
// problems found, for a log message.
std::string TakeInitializationOptions(const JsonValue &options, UnitSettings &settings)
{
    std::string problems;
    // Replaces out only when v is an array of nothing but strings; otherwise it adds to problems
    // and leaves out as it was.
    auto strings = [&](const JsonValue &v, const std::string &name, std::vector<std::string> &out) {
        bool ok = v.Is(JsonValue::Kind::Array);
        for (const JsonValue &item : v.Items())
            ok = ok && item.Is(JsonValue::Kind::String);
        if (!ok) {
            problems += (problems.empty() ? "" : "; ") + name + " takes an array of strings";
            return;
        }
        out.clear();
        for (const JsonValue &item : v.Items())
            out.push_back(item.Text());
    };
    for (const auto &[name, value] : options.Members()) {
        if (name == "includeDirectories") {
            strings(value, name, settings.includeDirs);
        } else if (name == "defines") {
            std::vector<std::string> defines;
            strings(value, name, defines);
            // The lambda returns nothing, so success is read from the sizes: ["A", 1] leaves
            // defines empty, and 0 is not 2. An empty array passes with 0 == 0 and clears the
            // defines. The array test is needed because a value of another kind has no items
            // either and would clear them too.
            if (value.Is(JsonValue::Kind::Array) && defines.size() == value.Items().size()) {
                settings.defines.clear();
                for (const std::string &d : defines) {
                    const size_t eq = d.find('=');
                    // Split at the first '=' only: "A=b=c" defines A as "b=c", "A=" defines it as
                    // nothing, and a bare "A" as "1".
                    settings.defines.push_back({d.substr(0, eq), eq == std::string::npos ? "1" : d.substr(eq + 1)});
                }
            }
        } else if (name == "preprocessor" && value.Is(JsonValue::Kind::String) &&
                   (value.Text() == "full" || value.Text() == "light" || value.Text() == "none")) {
            settings.preprocess = value.Text() == "full"    ? PreprocessMode::Full
                                  : value.Text() == "light" ? PreprocessMode::Light
                                                            : PreprocessMode::None;
        } else if (name == "standardHeader" && value.Is(JsonValue::Kind::Bool)) {
            settings.standardHeader = value.AsBool();
        } else {
            // Known names come here as well when their value has the wrong kind or wording, hence
            // the choice of message by name.
            problems += (problems.empty() ? "" : "; ") +
                        (name == "preprocessor"     ? "preprocessor takes \"full\", \"light\" or \"none\""
                         : name == "standardHeader" ? "standardHeader takes true or false"
                                                    : "no initialization option " + name);
        }
    }
    return problems;
}

}  // namespace

// Request looks methods up here by name, so a new request needs an entry as well as its handler.
// Notifications are not listed; Notification compares their names itself.
const Server::Method Server::kRequests[] = {
    {"initialize", &Server::Initialize},
    {"shutdown", &Server::Shutdown},
};

// Handles one message at a time: Take parses it, Request or Notification picks the handler, and
// the handler has sent its answers before the next body is read. A refused message is logged and
// the loop goes on. It ends on exit, at the end of the input or after a failed write, and the
// result is 0 only if shutdown was requested before that.
int Server::Run()
{
    MessageReader reader(in_);
    std::string body;
    while (!exit_ && !outputGone_) {
        switch (reader.Next(body)) {
        case MessageReader::Status::Message:
            Take(body);
            break;
        case MessageReader::Status::TooLarge:
            Log(kLogError, "a message larger than 64 MB was refused unread");
            break;
        case MessageReader::Status::BadHeader:
            Log(kLogError, "a message header without a Content-Length was skipped");
            break;
        case MessageReader::Status::End:
            return state_ == State::ShutDown ? 0 : 1;
        }
    }
    return state_ == State::ShutDown ? 0 : 1;
}

// Sorts a message by its members: a method with an id is a request, a method alone a notification,
// and no method a response. The lookups may come before the test for an object because Find gives
// null on other parsed values.
void Server::Take(const std::string &body)
{
    JsonValue message;
    JsonError error;
    if (!ParseJson(body, message, error)) {
        // Nothing of a message that does not parse can be relied on for an id, so the error goes
        // out with a null one.
        Fail(JsonValue(), kParseError, "parse error at byte " + std::to_string(error.offset) + ": " + error.what);
        return;
    }
    const JsonValue *version = message.Find("jsonrpc");
    const JsonValue *method = message.Find("method");
    const JsonValue *id = message.Find("id");
    const bool idValid = id && (id->Is(JsonValue::Kind::Number) || id->Is(JsonValue::Kind::String));
    if (!message.Is(JsonValue::Kind::Object) || !version || version->Text() != "2.0" ||
        (method && !method->Is(JsonValue::Kind::String)) || (id && !idValid && !id->Is(JsonValue::Kind::Null))) {
        // A usable id is sent back even here, so that the client can match the error to its
        // request.
        Fail(idValid ? *id : JsonValue(), kInvalidRequest, "not a JSON-RPC 2.0 message");
        return;
    }
    if (!method)
        return;  // a response to a request of ours: none is sent yet
    const JsonValue *params = message.Find("params");
    // Missing params become an empty object, which spares the handlers a null pointer. Params of
    // the wrong kind are passed on as they came, and a handler that cares must test them.
    const JsonValue none = JsonValue::Object();
    if (id)
        Request(*id, method->Text(), params ? *params : none);
    else
        Notification(method->Text(), params ? *params : none);
}

// The state is tested before the name: while starting, any method but initialize gets "not
// initialized", even an unknown one, and after shutdown every request is refused, initialize
// included.
void Server::Request(const JsonValue &id, const std::string &method, const JsonValue &params)
{
    if (state_ == State::Starting && method != "initialize")
        return Fail(id, kServerNotInitialized, "the server is not initialized yet");
    if (state_ == State::ShutDown)
        return Fail(id, kInvalidRequest, "the server is shut down");
    for (const Method &m : kRequests)
        if (method == m.name)
            return (this->*m.handle)(id, params);
    Fail(id, kMethodNotFound, "no method " + method);
}

void Server::Notification(const std::string &method, const JsonValue &params)
{
    // Taken before the state is looked at, so that exit works in every state. Run sees the flag
    // once this message is done.
    if (method == "exit") {
        exit_ = true;
        return;
    }
    if (state_ != State::Running || !params.Is(JsonValue::Kind::Object))
        return;  // before initialize and after shutdown notifications are dropped
    if (method == "textDocument/didOpen")
        DidOpen(params);
    else if (method == "textDocument/didChange")
        DidChange(params);
    else if (method == "textDocument/didClose")
        DidClose(params);
    // initialized, didSave, $/cancelRequest (no request runs long yet) and
    // every other notification: nothing to do.
}

namespace {

// params.textDocument.NAME as a string, or "".
std::string DocumentField(const JsonValue &params, const char *name)
{
    const JsonValue *doc = params.Find("textDocument");
    const JsonValue *field = doc ? doc->Find(name) : nullptr;
    return field && field->Is(JsonValue::Kind::String) ? field->Text() : "";
}

// A version that is missing, null or no integer counts as 0.
int64_t DocumentVersion(const JsonValue &params)
{
    const JsonValue *doc = params.Find("textDocument");
    const JsonValue *version = doc ? doc->Find("version") : nullptr;
    int64_t v = 0;
    return version && version->AsInteger(v) ? v : 0;
}

// Both numbers must be integers from 0 to UINT32_MAX. The range is tested before the casts, which
// would otherwise turn 4294967296 into 0. at is written only on success.
bool ReadPosition(const JsonValue *p, TextPosition &at)
{
    int64_t line = 0, character = 0;
    const JsonValue *l = p ? p->Find("line") : nullptr;
    const JsonValue *c = p ? p->Find("character") : nullptr;
    if (!l || !c || !l->AsInteger(line) || !c->AsInteger(character) || line < 0 || character < 0 ||
        line > UINT32_MAX || character > UINT32_MAX)
        return false;
    at = {static_cast<uint32_t>(line), static_cast<uint32_t>(character)};
    return true;
}

}  // namespace

void Server::DidOpen(const JsonValue &params)
{
    const std::string uri = DocumentField(params, "uri");
    const JsonValue *doc = params.Find("textDocument");
    const JsonValue *text = doc ? doc->Find("text") : nullptr;
    if (uri.empty() || !text || !text->Is(JsonValue::Kind::String))
        return Log(kLogError, "didOpen without a document's uri and text");
    // The document must be stored before Publish, which looks it up by its uri.
    documents_.Open(uri, text->Text(), DocumentVersion(params));
    Publish(uri);
}

// Applies the changes in the order given, each to the text the one before it left, so the
// positions in a later change count in the text already edited. Diagnostics are worked out once,
// after the last change, not for the states in between.
void Server::DidChange(const JsonValue &params)
{
    const std::string uri = DocumentField(params, "uri");
    const JsonValue *changes = params.Find("contentChanges");
    if (!documents_.Find(uri) || !changes || !changes->Is(JsonValue::Kind::Array))
        return Log(kLogError, "didChange of a document that is not open, or without contentChanges");
    const int64_t version = DocumentVersion(params);
    for (const JsonValue &change : changes->Items()) {
        const JsonValue *text = change.Find("text");
        if (!text || !text->Is(JsonValue::Kind::String))
            continue;
        // A change without a range carries the whole new text; one with a range replaces just that
        // part, its positions read in the encoding agreed on at initialize.
        const JsonValue *range = change.Find("range");
        TextPosition from{0, 0}, to{0, 0};
        if (!range)
            documents_.Replace(uri, text->Text(), version);
        else if (ReadPosition(range->Find("start"), from) && ReadPosition(range->Find("end"), to))
            documents_.Change(uri, from, to, text->Text(), version, encoding_);
    }
    Publish(uri);
}

// Closing a document that is not open does nothing. Otherwise the client is sent an empty list,
// which takes away the diagnostics it still shows for that uri.
void Server::DidClose(const JsonValue &params)
{
    const std::string uri = DocumentField(params, "uri");
    if (!documents_.Find(uri))
        return;
    documents_.Close(uri);
    PublishEmpty(uri);
}

// Checks the open document and sends one notification for each file that CheckDocument returns, so
// a single edit may update several files.
void Server::Publish(const std::string &uri)
{
    const Document *doc = documents_.Find(uri);
    if (!doc)
        return;
    const int64_t version = doc->version;
    for (FileDiagnostics &file : CheckDocument(settings_, uri, documents_, encoding_)) {
        JsonValue m = Message();
        m.Set("method", JsonValue::String("textDocument/publishDiagnostics"));
        JsonValue &params = m.Set("params", JsonValue::Object());
        params.Set("uri", JsonValue::String(file.uri));
        // The version is that of the document checked, so it goes only with that document's own
        // diagnostics and not with those of other files.
        if (file.uri == uri)
            params.Set("version", JsonValue::Number(version));
        params.Set("diagnostics", std::move(file.diagnostics));
        Send(m);
    }
}

void Server::PublishEmpty(const std::string &uri)
{
    JsonValue m = Message();
    m.Set("method", JsonValue::String("textDocument/publishDiagnostics"));
    JsonValue &params = m.Set("params", JsonValue::Object());
    params.Set("uri", JsonValue::String(uri));
    params.Set("diagnostics", JsonValue::Array());
    Send(m);
}

// Settles the encoding and the settings before it answers, as every later check uses them. It
// succeeds only once, since the state has moved on from Starting by the end.
void Server::Initialize(const JsonValue &id, const JsonValue &params)
{
    if (state_ != State::Starting)
        return Fail(id, kInvalidRequest, "initialize was sent already");
    if (!params.Is(JsonValue::Kind::Object))
        return Fail(id, kInvalidParams, "initialize takes an object");
    positionEncoding_ = OffersUtf8(params) ? "utf-8" : "utf-16";
    encoding_ = OffersUtf8(params) ? Encoding::Utf8 : Encoding::Utf16;
    std::string problems;
    if (const JsonValue *options = params.Find("initializationOptions");
        options && options->Is(JsonValue::Kind::Object))
        problems = TakeInitializationOptions(*options, settings_);
    // The standard header is read once, for every compile.
    if (settings_.preprocess == PreprocessMode::Full && !settings_.preparedPreludes)
        settings_.preparedPreludes = pp::PreparePreludes(PreprocessorOptions(settings_, nullptr));
    JsonValue result = JsonValue::Object();
    // These references lead into result's members, so capabilities is filled completely before
    // serverInfo is added to result, which may move it.
    JsonValue &capabilities = result.Set("capabilities", JsonValue::Object());
    capabilities.Set("positionEncoding", JsonValue::String(positionEncoding_));
    // Documents: opened, changed by ranges, closed.
    JsonValue &sync = capabilities.Set("textDocumentSync", JsonValue::Object());
    sync.Set("openClose", JsonValue::Bool(true));
    // In the protocol 2 means incremental changes: the client may send ranges, which DidChange
    // applies through Documents::Change.
    sync.Set("change", JsonValue::Number(2));
    JsonValue &info = result.Set("serverInfo", JsonValue::Object());
    info.Set("name", JsonValue::String("lynrir"));
    info.Set("version", JsonValue::String(Version()));
    state_ = State::Running;
    Respond(id, std::move(result));
    // Bad options do not fail the request: the good ones are in force, and the problems follow the
    // response as a log message.
    if (!problems.empty())
        Log(kLogError, "initializationOptions: " + problems);
}

// Only changes the state and answers null. The loop keeps reading until exit or the end of the
// input, and Run then returns 0.
void Server::Shutdown(const JsonValue &id, const JsonValue &)
{
    state_ = State::ShutDown;
    Respond(id, JsonValue());
}

void Server::Respond(const JsonValue &id, JsonValue result)
{
    JsonValue m = Message();
    m.Set("id", id);
    m.Set("result", std::move(result));
    Send(m);
}

// Answers with an error in place of a result. id is the request's own, or null when none could be
// read.
void Server::Fail(const JsonValue &id, int code, const std::string &message)
{
    JsonValue m = Message();
    m.Set("id", id);
    JsonValue &error = m.Set("error", JsonValue::Object());
    error.Set("code", JsonValue::Number(code));
    error.Set("message", JsonValue::String(message));
    Send(m);
}

// A notification, so it has no id and expects no answer; it also reports trouble with messages
// that had no id to answer to.
void Server::Log(int type, const std::string &message)
{
    JsonValue m = Message();
    m.Set("method", JsonValue::String("window/logMessage"));
    JsonValue &params = m.Set("params", JsonValue::Object());
    params.Set("type", JsonValue::Number(type));
    params.Set("message", JsonValue::String(message));
    Send(m);
}

// Every message leaves through here, in the order of the calls. After one failed write outputGone_
// stays set, so later messages are dropped without another try and Run stops once the current
// message is done.
void Server::Send(const JsonValue &message)
{
    if (!outputGone_ && !WriteMessage(out_, WriteJson(message)))
        outputGone_ = true;
}

}  // namespace cli::lsp
