// Messages tied to the current file and a line.
#include "diag/diagnostics.h"
#include "driver/run_state.h"
#include "lynerr.h"

void ErrorAtLine(uint32_t code, int line, int /*withLine*/)
{
    Qe2Error(code, MessageFileName(), line, nullptr, 0);
}

void WarningAtLine(uint32_t code, int line, int /*withLine*/)
{
    Qe2Warning(code, MessageFileName(), line, nullptr, 0);
}

void OutOfMemoryAtLine(const char *what, int line) { Qe2Va1Error(MSG_OUT_OF_MEMORY, MessageFileName(), line, 0, what); }

char *StringConstantOf(LData *value)
{
    _sgraph *g = run.currentGraph;
    // A null value, no current graph, an invalid node number and a node of another kind all end in
    // the report below.
    if (value && g && SgraphValid(g, value->value)) {
        const SNODE &n = SgraphNode(g, static_cast<uint32_t>(value->value));
        // Hands out the node's own data pointer, not a copy, so the caller must not free it.
        if (n.kind == NK_STRING)
            return reinterpret_cast<char *>(n.data);
    }
    ErrorAtLine(MSG_DESCRIPTION_NOT_STRING, value ? value->line : run.currentLine, 1);
    return nullptr;
}
