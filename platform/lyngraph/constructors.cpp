// The node constructors: a kind, a position, and what `data` holds.
#include "graph_store.h"

using lyngraph::NewNode;

namespace {

uint32_t Make(_sgraph *g, unsigned kind, const LData &pos, uintptr_t data = 0)
{
    // The result is the new node's index, or 0 when no node could be made.
    return NewNode(g, kind, pos.line, pos.streamLine, data);
}

// For callers that know only a line number: the stream line is recorded as 0.
uint32_t MakeAtLine(_sgraph *g, unsigned kind, int line, uintptr_t data = 0) { return NewNode(g, kind, line, 0, data); }

// Stores the pointer itself and copies no characters, so the text must stay alive for as long as
// the node's data is read.
uintptr_t TextWord(const char *text) { return reinterpret_cast<uintptr_t>(text); }

// Widening through intptr_t keeps the sign: -1 fills the whole word with ones and reads back as -1
// when cast to intptr_t, as the DOT writer does. Going through unsigned int would give 4294967295
// on a 64-bit platform.
uintptr_t SignExtended(int value) { return static_cast<uintptr_t>(static_cast<intptr_t>(value)); }

// Makes the node first and then hangs a separate SLOOP record from its data word. The record lives
// in the graph's own arena, so it is released with that arena and must not be freed on its own.
uint32_t MakeLoop(_sgraph *g, unsigned kind, LData pos)
{
    uint32_t n = Make(g, kind, pos);
    // Without a node nothing could refer to the record, so none is allocated.
    if (!n)
        return 0;
    // The front end fills the record through the pointer after this call.
    void *loop = g->store->arena.Allocate(sizeof(SLOOP));
    // Arena memory comes uninitialized from malloc. SLOOP{} gives the fields defined values before
    // the front end sets them, so a loop printed half filled does not show stray links.
    if (loop)
        *static_cast<SLOOP *>(loop) = SLOOP{};
    // If the allocation failed, data is 0 and the node is still returned. A nonzero index
    // therefore does not prove that there is a record; check the pointer before writing through
    // it.
    g->nodes[n].data = reinterpret_cast<uintptr_t>(loop);
    return n;
}

}  // namespace

// The kind is the caller's choice and data stays 0, so this suits kinds that are described by
// their links alone.
uint32_t Snode(_sgraph *g, int kind, LData pos) { return Make(g, static_cast<unsigned>(kind), pos); }
uint32_t Snode(_sgraph *g, int kind, int line) { return MakeAtLine(g, static_cast<unsigned>(kind), line); }

uint32_t SnodeIdentifier(_sgraph *g, char *text, LData pos) { return Make(g, NK_IDENTIFIER, pos, TextWord(text)); }
uint32_t SnodeIdentifier(_sgraph *g, char *text, int line)
{
    return MakeAtLine(g, NK_IDENTIFIER, line, TextWord(text));
}
uint32_t SnodeMacroVar(_sgraph *g, char *text, LData pos) { return Make(g, NK_MACRO_VAR, pos, TextWord(text)); }
uint32_t SnodeString(_sgraph *g, char *text, LData pos) { return Make(g, NK_STRING, pos, TextWord(text)); }
uint32_t SnodeMacroString(_sgraph *g, char *text, LData pos)
{
    return Make(g, NK_MACRO_STRING, pos, TextWord(text));
}

uint32_t SnodeFunction(_sgraph *g, char *name, LData pos) { return Make(g, NK_FUNCTION, pos, TextWord(name)); }
uint32_t SnodeStaticFunction(_sgraph *g, char *name, LData pos)
{
    return Make(g, NK_STATIC_FUNCTION, pos, TextWord(name));
}
uint32_t SnodeMethod(_sgraph *g, char *name, LData pos) { return Make(g, NK_METHOD, pos, TextWord(name)); }
uint32_t SnodeMethod(_sgraph *g, char *name, int line) { return MakeAtLine(g, NK_METHOD, line, TextWord(name)); }
uint32_t SnodeStaticMethod(_sgraph *g, char *name, LData pos) { return Make(g, NK_STATIC_METHOD, pos, TextWord(name)); }
uint32_t SnodeClassMethod(_sgraph *g, char *name, LData pos) { return Make(g, NK_CLASS_METHOD, pos, TextWord(name)); }
uint32_t SnodeStaticClassMethod(_sgraph *g, char *name, LData pos)
{
    return Make(g, NK_STATIC_CLASS_METHOD, pos, TextWord(name));
}
uint32_t SnodeClass(_sgraph *g, char *name, LData pos) { return Make(g, NK_CLASS, pos, TextWord(name)); }
uint32_t SnodeStaticClass(_sgraph *g, char *name, LData pos)
{
    return Make(g, NK_STATIC_CLASS, pos, TextWord(name));
}

uint32_t SnodeInteger(_sgraph *g, int value, LData pos) { return Make(g, NK_INTEGER, pos, SignExtended(value)); }
uint32_t SnodeBoolean(_sgraph *g, int value, LData pos) { return Make(g, NK_LOGICAL, pos, SignExtended(value)); }
// Unlike SnodeInteger, this keeps the address and not the number: the REAL64 must outlive the
// node, and a later change to it shows through the node.
uint32_t SnodeReal(_sgraph *g, REAL64 *value, LData pos)
{
    return Make(g, NK_REAL, pos, reinterpret_cast<uintptr_t>(value));
}
uint32_t SnodeNil(_sgraph *g, LData pos) { return Make(g, NK_NIL, pos); }
uint32_t SnodeNil(_sgraph *g, int line) { return MakeAtLine(g, NK_NIL, line); }

// The operand's index goes into data, not into left or right, and is not checked here.
uint32_t SnodeExpression(_sgraph *g, uintptr_t node, LData pos) { return Make(g, NK_EXPRESSION, pos, node); }
uint32_t SnodeExpression(_sgraph *g, uintptr_t node, int line) { return MakeAtLine(g, NK_EXPRESSION, line, node); }
uint32_t SnodeOperator(_sgraph *g, int op, LData pos) { return Make(g, NK_OPERATOR, pos, SignExtended(op)); }
uint32_t SnodeOperator(_sgraph *g, int op, int line) { return MakeAtLine(g, NK_OPERATOR, line, SignExtended(op)); }

uint32_t SnodeWhile(_sgraph *g, LData pos) { return MakeLoop(g, NK_WHILE, pos); }
uint32_t SnodeFor(_sgraph *g, LData pos) { return MakeLoop(g, NK_FOR, pos); }

uint32_t SnodeSendVar(_sgraph *g, LData pos) { return Make(g, NK_SEND_VAR, pos); }
uint32_t SnodeSendVar(_sgraph *g, int line) { return MakeAtLine(g, NK_SEND_VAR, line); }
uint32_t SnodeSendMeth(_sgraph *g, LData pos) { return Make(g, NK_SEND_METHOD, pos); }
uint32_t SnodeBaseClass(_sgraph *g, LData pos) { return Make(g, NK_BASE_CLASS, pos); }
uint32_t SnodeShareClass(_sgraph *g, LData pos) { return Make(g, NK_SHARE_CLASS, pos); }
