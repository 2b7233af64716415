// Driving the scanner in tests: a run set up around one source text.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "component/component_model.h"
#include "driver/run_state.h"
#include "lexer/scanner.h"
#include "lexer/tokens.h"
#include "lyngraph.h"
#include "lynerr.h"
#include "output_support.h"
#include "parser/parse_state.h"
#include "token_listing.h"

namespace lexertest {

struct ScannedToken {
    int token;
    LData value;
};

// A fresh run over text: a graph for the pool copies and the pragma vector,
// the file record, the message file, an idle component model, the
// scanner's flags as the library starts with them. Everything is released when it goes out of scope, and
// the flags are set back, so later tests see the library as it starts.
class ScannerRun {
public:
    explicit ScannerRun(std::string text, const char *file = "t.src") : text_(std::move(text))
    {
        lynerr::SetOutput(nullptr);
        ErrInstall(const_cast<char *>(file));
        run.shortIdentifiers = 0;
        ParseStateReset();
        ScannerResetContext();
        graph_ = Sgraph(64);
        run.currentGraph = graph_;
        FinfoReplace(file);
        SetCurrentFileName(file);
        ResetComponentModel();
        run.currentLine = 1;
        buf_ = {text_.data(), static_cast<uint32_t>(text_.size())};
        ScannerSetInput(&buf_);
    }
    ~ScannerRun()
    {
        ScannerSetTokenObserver(nullptr, nullptr);
        ScannerResetContext();
        FinfoRelease();
        run.currentGraph = nullptr;
        SgraphDelete(graph_);
    }
    ScannerRun(const ScannerRun &) = delete;
    ScannerRun &operator=(const ScannerRun &) = delete;

    // Every token up to, not including, the end of input.
    std::vector<ScannedToken> Tokens()
    {
        std::vector<ScannedToken> out;
        for (int t = yylex(); t != END_OF_INPUT; t = yylex())
            out.push_back({t, yylval});
        return out;
    }
    // The listing lines, the end of input included.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> out;
        for (;;) {
            int t = yylex();
            out.push_back(FormatTokenLine(t, yylval));
            if (t == END_OF_INPUT)
                return out;
        }
    }
    const std::string &text() const { return text_; }
    _sgraph *graph() const { return graph_; }

private:
    std::string text_;
    testing_support::OutputToStandardOutput output_;
    _codebuf buf_{};
    _sgraph *graph_ = nullptr;
};

// "NAME VALUE" of a listing line (its line, stream line and number dropped).
inline std::string NameAndValue(const std::string &line)
{
    size_t at = 0;
    for (int field = 0; field < 3 && at != std::string::npos; ++field)
        at = line.find(' ', at + 1);
    return at == std::string::npos ? line : line.substr(at + 1);
}

// The tokens of text before the end of input as "NAME VALUE, NAME VALUE".
inline std::string Brief(const std::string &text)
{
    ScannerRun scan(text);
    std::string out;
    std::vector<std::string> lines = scan.Lines();
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        out += (i ? ", " : "") + NameAndValue(lines[i]);
    return out;
}

}  // namespace lexertest
