// Compiling a document, and its messages in the protocol's terms: a range
// over the token at the message's column (the whole line without one), the
// severity, the code, and the notes as related information.
#include "lsp/document_check.h"

#include <unistd.h>

#include <map>

#include "char_class.h"
#include "compile_unit.h"
#include "message_catalog.h"
#include "sarif.h"
#include "source_file.h"

namespace cli::lsp {
namespace {

// DiagnosticSeverity
constexpr int kError = 1;
constexpr int kWarning = 2;
constexpr int kInformation = 3;

// The unit's lines go nowhere: the protocol's channel is the only output.
class NoOutput final : public OutputSink {
public:
    void Write(const OutputLine &) override {}
    bool TakesDocumentation() const override { return true; }
};

int HexValue(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// The texts of the files the messages name: an open document's, else the
// file's on disk (none when it cannot be read).
class Texts {
public:
    explicit Texts(const Documents &open) : open_(open) {}
    const std::string &Of(const std::string &path)
    {
        auto it = read_.find(path);
        if (it != read_.end())
            return it->second;
        std::string &text = read_[path];
        if (const Document *d = open_.Find(UriOfPath(path))) {
            text = d->text;
        } else {
            std::string reason;
            if (!ReadSourceFile(path, text, reason))
                text.clear();
        }
        return text;
    }

private:
    const Documents &open_;
    std::map<std::string, std::string> read_;
};

JsonValue Position(TextPosition at)
{
    JsonValue p = JsonValue::Object();
    p.Set("line", JsonValue::Number(at.line));
    p.Set("character", JsonValue::Number(at.character));
    return p;
}

// The range of a message at line and column (1-based, a byte column; 0:
// none) of text: the token that begins there (a name whole, else one
// character), or the line.
JsonValue Range(const std::string &text, int line, int column, Encoding encoding)
{
    const uint32_t row = line > 0 ? static_cast<uint32_t>(line - 1) : 0;
    const size_t lineStart = OffsetOf(text, {row, 0}, encoding);
    size_t lineEnd = text.find_first_of("\r\n", lineStart);
    if (lineEnd == std::string::npos)
        lineEnd = text.size();
    size_t from = lineStart, to = lineEnd;
    if (column > 0) {
        from = std::min(lineStart + static_cast<size_t>(column - 1), lineEnd);
        to = from;
        while (to < lineEnd && lyntext::IsNameChar(text[to]))
            ++to;
        if (to == from && to < lineEnd)
            ++to;
    }
    TextPosition start = PositionOf(text, from, encoding), end = PositionOf(text, to, encoding);
    if (text.empty() || lineStart >= text.size())
        start = end = {row, 0};
    JsonValue range = JsonValue::Object();
    range.Set("start", Position(start));
    range.Set("end", Position(end));
    return range;
}

}  // namespace

std::string PathOfUri(const std::string &uri)
{
    static const std::string kFile = "file://";
    if (uri.compare(0, kFile.size(), kFile) != 0)
        return uri;
    std::string path;
    for (size_t i = kFile.size(); i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size() && HexValue(uri[i + 1]) >= 0 && HexValue(uri[i + 2]) >= 0) {
            path += static_cast<char>(HexValue(uri[i + 1]) * 16 + HexValue(uri[i + 2]));
            i += 2;
        } else {
            path += uri[i];
        }
    }
    return path;
}

std::string UriOfPath(const std::string &path)
{
    if (path.empty())
        return path;
    // A relative name (an include found by a relative -I) from the current
    // directory.
    std::string absolute = path;
    if (path[0] != '/') {
        char here[4096];
        if (!getcwd(here, sizeof here))
            return path;
        absolute = std::string(here) + "/" + path;
    }
    return FileUri(absolute);
}

std::vector<FileDiagnostics> CheckDocument(const UnitSettings &settings, const std::string &uri,
                                           const Documents &open, Encoding encoding)
{
    std::vector<FileDiagnostics> out;
    const Document *doc = open.Find(uri);
    if (!doc)
        return out;
    const std::string path = PathOfUri(uri);
    UnitSettings unit = settings;
    unit.readFile = [&open](const std::string &file, std::string &text, std::string &reason) {
        if (const Document *d = open.Find(UriOfPath(file))) {
            text = d->text;
            return true;
        }
        return ReadSourceFile(file, text, reason);
    };
    NoOutput sink;
    const UnitResult result = CompileUnit(unit, path, doc->text, sink);

    Texts texts(open);
    std::map<std::string, size_t> byFile;  // the index in out of each file's diagnostics
    out.push_back({uri, JsonValue::Array()});
    byFile[path] = 0;
    for (const lynerr::Diagnostic &d : result.diagnostics.All()) {
        const std::string file = d.file.empty() ? path : d.file;
        auto [it, added] = byFile.emplace(file, out.size());
        if (added)
            out.push_back({UriOfPath(file), JsonValue::Array()});
        JsonValue item = JsonValue::Object();
        item.Set("range", Range(texts.Of(file), d.line, d.column, encoding));
        item.Set("severity", JsonValue::Number(d.severity == lynerr::Severity::Error     ? kError
                                               : d.severity == lynerr::Severity::Warning ? kWarning
                                                                                         : kInformation));
        if (d.code != 0)
            item.Set("code", JsonValue::String(CodeName(d.code, d.severity)));
        item.Set("source", JsonValue::String("lynrir"));
        item.Set("message", JsonValue::String(d.text));
        if (!d.notes.empty()) {
            JsonValue &related = item.Set("relatedInformation", JsonValue::Array());
            for (const lynerr::Diagnostic &n : d.notes) {
                const std::string noteFile = n.file.empty() ? file : n.file;
                JsonValue info = JsonValue::Object();
                JsonValue &location = info.Set("location", JsonValue::Object());
                location.Set("uri", JsonValue::String(UriOfPath(noteFile)));
                location.Set("range", Range(texts.Of(noteFile), n.line, n.column, encoding));
                info.Set("message", JsonValue::String(n.text));
                related.Push(std::move(info));
            }
        }
        out[it->second].diagnostics.Push(std::move(item));
    }
    return out;
}

}  // namespace cli::lsp
