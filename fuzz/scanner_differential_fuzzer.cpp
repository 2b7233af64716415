// The scanner's quick paths against the automaton alone. The first byte
// chooses the settings (fuzz_support.h; bit 0x40 here also makes the
// scanner believe it is inside a method, which the rule lone_super reads).
// Two checks: the scanner by itself, called as often as the text has
// characters and twice more (a NUL is token 0 and scanning goes on after
// it), lists the same tokens with and without the shortcuts; and a whole
// FrontEnd run reads the same tokens and builds the same graph and
// messages.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "component/component_model.h"
#include "driver/run_state.h"
#include "fuzz_support.h"
#include "lexer/scanner.h"
#include "lexer/scanner_internal.h"
#include "lyngen.h"
#include "lynerr.h"
#include "parser/parse_state.h"
#include "token_listing.h"

namespace {

constexpr uint8_t kInMethod = 0x40;

// The scanner by itself over text, set up as FrontEnd sets it up.
std::vector<std::string> ScannedAlone(const uint8_t *text, size_t size, uint8_t settings, bool shortcuts)
{
    std::unique_ptr<char[]> copy(new char[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), text, size);
    _codebuf buf{copy.get(), static_cast<uint32_t>(size)};
    fuzzing::DefineOptions(settings & 0x0F);
    lynerr::SetOutput(nullptr);
    char file[] = "scan.src";
    ErrInstall(file);
    run.shortIdentifiers = (settings & fuzzing::kLongNames) ? 0 : 1;
    ParseStateReset();
    parse.inMethod = (settings & kInMethod) ? 1 : 0;
    _sgraph *g = Sgraph(64);
    run.currentGraph = g;
    FinfoReplace(file);
    SetCurrentFileName(file);
    ResetComponentModel();
    run.currentLine = 1;
    ScannerUseShortcuts(shortcuts);
    ScannerSetInput(&buf);

    // Token 0 comes once for every NUL the text holds, and then at its end
    // for good.
    size_t zeros = 1;
    for (size_t i = 0; i < size; ++i)
        zeros += text[i] == 0;
    std::vector<std::string> lines;
    for (size_t calls = 0; calls < size + 2 && zeros > 0; ++calls) {
        int token = yylex();
        lines.push_back(FormatTokenLine(token, yylval));
        zeros -= token == 0;
    }
    lines.push_back(FormatTokenLine(yylex(), yylval));  // the end stays the end
    ScannerUseShortcuts(true);
    parse.inMethod = 0;
    FinfoRelease();
    run.currentGraph = nullptr;
    SgraphDelete(g);
    lyngen::Reset();
    return lines;
}

void ListToken(int token, const LData &value, void *lines)
{
    static_cast<std::vector<std::string> *>(lines)->push_back(FormatTokenLine(token, value));
}

// A whole run: the tokens the parser read, then the graph and messages.
std::vector<std::string> Compiled(const uint8_t *text, size_t size, uint8_t settings, bool shortcuts)
{
    std::vector<std::string> lines;
    ScannerUseShortcuts(shortcuts);
    _sgraph *g = nullptr;
    {
        // The observer is set after Compile defines the options: Compile
        // leaves it alone when the settings ask for no token listing.
        const uint8_t s = static_cast<uint8_t>(settings & ~(fuzzing::kTokenListing | fuzzing::kPrinters | kInMethod));
        ScannerSetTokenObserver(ListToken, &lines);
        g = fuzzing::Compile(text, size, s);
        ScannerSetTokenObserver(nullptr, nullptr);
    }
    ScannerUseShortcuts(true);
    lines.push_back(fuzzing::Rendered(g));
    SgraphDelete(g);
    lyngen::Reset();
    return lines;
}

void ExpectSame(const std::vector<std::string> &with, const std::vector<std::string> &without, const char *what)
{
    if (with == without)
        return;
    size_t i = 0;
    while (i < with.size() && i < without.size() && with[i] == without[i])
        ++i;
    std::string detail = "first difference at line ";
    detail += std::to_string(i);
    detail += "\n  with shortcuts:    ";
    detail += i < with.size() ? with[i] : "(none)";
    detail += "\n  automaton alone:   ";
    detail += i < without.size() ? without[i] : "(none)";
    fuzzing::Fail(what, detail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t settings = data[0];
    const std::string input = fuzzing::WithoutClock(data + 1, size - 1);
    const uint8_t *text = reinterpret_cast<const uint8_t *>(input.data());
    const size_t n = input.size();
    ExpectSame(ScannedAlone(text, n, settings, true), ScannedAlone(text, n, settings, false),
               "the scanner alone reads other tokens");
    ExpectSame(Compiled(text, n, settings, true), Compiled(text, n, settings, false),
               "a compile run reads other tokens or builds another graph");
    return 0;
}
