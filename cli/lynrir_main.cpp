// lynrir: the driver program. Defines the options, compiles each FILE with
// FrontEnd and shows what it found.
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <exception>
#include <new>
#include <map>
#include <string>

#include "command_options.h"
#include "source_file.h"
#include "lexer/scanner.h"
#include "lexer/token_listing.h"
#include "lyngen.h"
#include "lyngraph.h"
#include "lynerr.h"
#include "lynrir/lynrir.h"
#include "parser/parse_trace.h"

namespace {

extern "C" void OnSignal(int) { rirSignalWasCatched(); }

void InstallSignalHandlers()
{
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void PrintToken(int token, const LData &value, void *)
{
    std::printf("%s\n", FormatTokenLine(token, value).c_str());
}

// The texts of the identifiers on a next chain, joined by separator.
std::string NameList(_sgraph *g, uintptr_t n, const char *separator)
{
    std::string names;
    for (uintptr_t steps = 0; SgraphValid(g, n) && steps < g->count; n = g->nodes[n].next, ++steps) {
        const SNODE &node = g->nodes[n];
        if (!names.empty())
            names += separator;
        names += node.kind == NK_IDENTIFIER && node.data ? reinterpret_cast<const char *>(node.data) : "?";
    }
    return names;
}

std::string FlagNames(const SNODE &node)
{
    SgraphFlagNames named = SgraphFlagsOf(node.kind, node.flags);
    std::string text;
    for (int i = 0; i < named.count; ++i) {
        if (i)
            text += '|';
        text += named.names[i];
    }
    if (named.unnamed) {
        char rest[16];
        std::snprintf(rest, sizeof rest, "%s0x%X", named.count ? "|" : "", named.unnamed);
        text += rest;
    }
    return text;
}

// What a member declares: its names (a IS b IN c for the IS forms), the
// VAR name of an accessor, or the placeholder of a published member.
std::string MemberNames(_sgraph *g, const SNODE &member)
{
    switch (member.kind) {
    case NK_MARKER:
        return "(published member)";
    case NK_VAR_IS: case NK_VAR_IS_IN: case NK_CLASS_VAR_IS: case NK_CLASS_VAR_IS_IN:
    case NK_METHOD_IS: case NK_METHOD_IS_IN: case NK_CLASS_METHOD_IS: case NK_CLASS_METHOD_IS_IN: {
        std::string names = NameList(g, member.left, " IN ");
        size_t first = names.find(" IN ");
        return first == std::string::npos ? names : names.replace(first, 4, " IS ");
    }
    default: {
        std::string names = NameList(g, member.left, ", ");
        if (member.memberInfo && SgraphKindInfo(member.kind).member == SDATA_TEXT)
            names += std::string(" VAR ") + reinterpret_cast<const char *>(member.memberInfo);
        return names;
    }
    }
}

// Under a class line: its base and shared classes, its sections and their
// members with their flags by name.
void PrintClassBody(_sgraph *g, const SNODE &c)
{
    uintptr_t n = c.left;
    for (uintptr_t steps = 0; SgraphValid(g, n) && steps < g->count; n = g->nodes[n].next, ++steps) {
        const SNODE &node = g->nodes[n];
        const char *kind = SgraphKindInfo(node.kind).name;
        if (node.kind == NK_BASE_CLASS || node.kind == NK_SHARE_CLASS)
            std::printf("    %s %s\n", node.kind == NK_BASE_CLASS ? "from" : "sharing",
                        NameList(g, node.left, ", ").c_str());
        else if (node.kind >= NK_SECTION_EXPORTED && node.kind <= NK_SECTION_HIDDEN)
            std::printf("    line %-5d %s\n", node.line, kind);
        else {
            char line[64];
            std::snprintf(line, sizeof line, "      line %-5d %-18s ", node.line, kind ? kind : "?");
            std::string text = line + MemberNames(g, node);
            if (std::string flags = FlagNames(node); !flags.empty())
                text += std::string(text.size() < 56 ? 56 - text.size() : 1, ' ') + flags;
            std::printf("%s\n", text.c_str());
        }
    }
}

void PrintSummary(const std::string &file, _sgraph *g)
{
    std::map<std::string, int> kinds;
    int routines = 0;
    for (uintptr_t n = 1; g && n < g->count; ++n) {
        const char *name = SgraphKindInfo(g->nodes[n].kind).name;
        ++kinds[name ? name : "?"];
    }
    for (uintptr_t n = g ? g->root : 0, steps = 0; n && steps < g->count; n = g->nodes[n].next, ++steps)
        ++routines;
    std::printf("%s: %d top-level items, %lu nodes, %d errors, %d warnings\n", file.c_str(), routines,
                g ? static_cast<unsigned long>(g->count - 1) : 0ul, lynerr::ErrorCount(),
                lynerr::WarningCount());
    for (uintptr_t n = g ? g->root : 0, steps = 0; n && steps < g->count; n = g->nodes[n].next, ++steps) {
        const SNODE &node = g->nodes[n];
        const SKindInfo &info = SgraphKindInfo(node.kind);
        std::string data;
        if (node.dataClass == SDATA_TEXT && node.data)
            data = reinterpret_cast<const char *>(node.data);
        else if (node.dataClass == SDATA_NUMBER)
            data = std::to_string(static_cast<intptr_t>(node.data));
        std::string flags = info.flags != SFLAGS_NONE && node.flags ? "  " + FlagNames(node) : "";
        std::printf("  line %-5d %-18s %s%s\n", node.line, info.name ? info.name : "?", data.c_str(), flags.c_str());
        if (node.kind == NK_CLASS || node.kind == NK_STATIC_CLASS)
            PrintClassBody(g, node);
    }
    std::string line = "  nodes by kind:";
    for (const auto &[name, count] : kinds)
        line += " " + name + "=" + std::to_string(count);
    std::printf("%s\n", line.c_str());
    for (const lyngen::Export &e : lyngen::Exports())
        std::printf("  export %s alias '%s' ordinal %u\n", e.name.c_str(), e.alias.c_str(), e.ordinal);
    for (const std::string &lib : lyngen::RequiredLibraries())
        std::printf("  requires library %s\n", lib.c_str());
}

void DumpGraph(_sgraph *g, cli::GraphFormat format)
{
    switch (format) {
    case cli::GraphFormat::Text: SgraphWriteText(g, stdout); break;
    case cli::GraphFormat::Json: SgraphWriteJson(g, stdout); break;
    case cli::GraphFormat::Dot: SgraphWriteDot(g, stdout); break;
    case cli::GraphFormat::None: break;
    }
}

int Run(int argc, char **argv)
{
    cli::DefineOptions();
    cli::Command cmd;
    std::string error;
    if (!cli::ParseCommandLine(argc, argv, cmd, error)) {
        std::fprintf(stderr, "lynrir: %s\n", error.c_str());
        return 2;
    }
    if (cmd.help) {
        std::printf("%s%s", cli::HelpText(), cli::OptionListing().c_str());
        return 0;
    }
    if (cmd.version) {
        uint32_t v = qe2RIRVersion();
        std::printf("lynrir %u.%u (build %u)\n", v >> 24, (v >> 16) & 0xFF, v & 0xFFFF);
        return 0;
    }
    if (cmd.files.empty()) {
        std::fprintf(stderr, "lynrir: no input files (see --help)\n");
        return 2;
    }

    rirRtlaInstalled(0);
    InstallSignalHandlers();
    if (cmd.tokens)
        ScannerSetTokenObserver(PrintToken, nullptr);
    if (cmd.traceParse)
        ParseTraceEnable(stdout);

    int status = 0;
    for (const std::string &file : cmd.files) {
        std::string text, reason;
        if (!cli::ReadSourceFile(file, text, reason)) {
            std::fflush(stdout);
            std::fprintf(stderr, "lynrir: cannot read '%s': %s\n", file.c_str(), reason.c_str());
            status = 2;
            continue;
        }
        std::string name = file == "-" ? cli::kStandardInputName : file;
        _codebuf buf{text.data(), static_cast<uint32_t>(text.size())};
        lyngen::Reset();
        _sgraph *g = FrontEnd(name.data(), &buf);
        if (lynerr::ErrorCount() > 0 && status == 0)
            status = 1;
        if (cmd.dumpGraph != cli::GraphFormat::None)
            DumpGraph(g, cmd.dumpGraph);
        if (cmd.summary)
            PrintSummary(name, g);
        SgraphDelete(g);
    }
    std::fflush(stdout);
    return status;
}

// Whatever goes wrong unexpectedly ends the command with one line and
// status 2, after the output of the files compiled so far.
int Fail(const char *what)
{
    std::fflush(stdout);
    std::fprintf(stderr, "lynrir: %s\n", what);
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc &) {
        return Fail("out of memory");
    } catch (const std::exception &e) {
        return Fail((std::string("internal error: ") + e.what()).c_str());
    } catch (...) {
        return Fail("internal error");
    }
}
