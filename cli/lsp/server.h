// The language server's protocol: the lifecycle (initialize, initialized,
// shutdown, exit), requests dispatched by method, and the standard answers
// to what it cannot take. It reads framed messages from one descriptor and
// writes them to another, which nothing else writes to.
#pragma once

#include <string>

#include "command_options.h"
#include "lsp/documents.h"
#include "lsp/json_value.h"

namespace cli::lsp {

class Server {
public:
    // settings: how documents are compiled (the command's own switches).
    Server(int in, int out, UnitSettings settings = {}) : in_(in), out_(out), settings_(std::move(settings)) {}
    // Serves until exit or the input's end: 0 after a shutdown, else 1.
    int Run();

private:
    enum class State { Starting, Running, ShutDown };
    using Handler = void (Server::*)(const JsonValue &id, const JsonValue &params);
    struct Method {
        const char *name;
        Handler handle;
    };
    static const Method kRequests[];

    void Take(const std::string &body);
    void Request(const JsonValue &id, const std::string &method, const JsonValue &params);
    void Notification(const std::string &method, const JsonValue &params);

    void Initialize(const JsonValue &id, const JsonValue &params);
    void Shutdown(const JsonValue &id, const JsonValue &params);
    // Documents (notifications).
    void DidOpen(const JsonValue &params);
    void DidChange(const JsonValue &params);
    void DidClose(const JsonValue &params);
    void Publish(const std::string &uri);
    void PublishEmpty(const std::string &uri);

    void Respond(const JsonValue &id, JsonValue result);
    void Fail(const JsonValue &id, int code, const std::string &message);
    void Log(int type, const std::string &message);
    void Send(const JsonValue &message);

    int in_;
    int out_;
    State state_ = State::Starting;
    bool exit_ = false;
    bool outputGone_ = false;
    std::string positionEncoding_ = "utf-16";
    Encoding encoding_ = Encoding::Utf16;
    UnitSettings settings_;
    Documents documents_;
};

// JSON-RPC and protocol error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kServerNotInitialized = -32002;

}  // namespace cli::lsp
