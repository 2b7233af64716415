// lyngraph: the syntax graph library the front end builds into.
//
// A graph is a growable array of node records (index 0 unused, 0 means
// "no node"), a text arena that lives as long as the graph (MPAlloc), and a
// name pool (KorPoolInsert). The constructors take the node's source
// position from an LData (or a bare line number).
//
// Creating a node may move the node array: node indices, texts, REAL64 and
// SLOOP records stay valid for the graph's life, but an SNODE pointer or
// reference (SgraphNode) must be fetched again after any constructor call.
//
// Links to nodes already in a chain are changed with the link calls below;
// writing `next` or `left` directly is fine on a node whose link is still 0
// (for example a fresh clone), since the chain-tail caches only trust links
// that the link calls have not replaced.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "lynrir/lynrir.h"

// The semantic value that the scanner fills for each token and every
// constructor receives by value for a node's position.
struct LData {
    uintptr_t value;     // token value or node index / text / count
    uintptr_t aux;       // the front end's: a token's column (TokenColumn); the graph never reads it
    int32_t line;        // Finfo line when the token was scanned
    int32_t streamLine;  // Finfo streamLine when the token was scanned
    uint32_t flags;      // modifier bits of the token
};

// A real literal: the double with its width and decimal places.
struct REAL64 {
    double value;
    uint16_t width;
    uint16_t decimals;
};

// One node of the graph: 48 bytes. The words that carry pointers, `data`
// and `memberInfo`, are pointer-sized; `data2` never carries one (nothing in
// the front end sets it), so it shares a 32-bit word with `dataClass`, our
// own byte where the original record had a word the front end does not use.
struct SNODE {
    uintptr_t data;        // per kind: number, text, node index, REAL64*, SLOOP*
    uint32_t data2 : 24;
    uint8_t dataClass;     // what `data` held when the node was made (SDATA_...)
    uint32_t next;         // sibling chain
    uint32_t left;
    uint32_t right;
    uint32_t flags;
    int32_t line;
    int32_t streamLine;
    uint8_t kind;
    uint8_t priority;
    uint16_t paramCount;
    uintptr_t memberInfo;
};
static_assert(sizeof(SNODE) == 48, "a node record is six 8-byte words");

// The loop record of WHILE (cond, body) and FOR (all five) nodes.
struct SLOOP {
    uint32_t var;
    uint32_t init;
    uint32_t cond;
    uint32_t incr;
    uint32_t body;
};

struct SgraphStore;  // arena, chain-tail caches, name pool (private)

struct _sgraph {
    SNODE *nodes;           // node array; nodes[0] unused
    uintptr_t root;         // first top-level node
    uintptr_t serial;       // nonzero number of this graph in the process
    uintptr_t count;        // nodes in use, index 0 included
    uintptr_t capacity;     // nodes allocated
    PRAGMAVECTOR *pragmas;  // the run's pragma vector
    SgraphStore *store;
};

// What a node's `data` word holds; the kind table gives it per kind.
enum SDataClass : uint32_t {
    SDATA_NONE = 0,
    SDATA_NUMBER = 1,
    SDATA_TEXT = 2,
    SDATA_NODE = 3,
    SDATA_REAL = 4,
    SDATA_LOOP = 5,
    SDATA_OPERATOR = 6,   // an operator code (a token number)
};

// Node kinds. The numbers up to 68 that the front end creates with Snode or
// tests are fixed; the typed constructors use free numbers.
enum SNodeKind : uint8_t {
    NK_MARKER = 0,            // position marker, empty statement, placeholder
    NK_IDENTIFIER = 1,
    NK_INTEGER = 2,
    NK_LOGICAL = 3,
    NK_NIL = 4,               // NIL constant (also the accessor's RETURN value)
    NK_REAL = 5,
    NK_STRING = 6,
    NK_MACRO_STRING = 7,
    NK_MACRO_VAR = 8,         // &name: a variable the library names at run time
    NK_MACRO_EXPR = 9,
    NK_DECLARATION = 10,
    NK_ARRAY = 12,
    NK_SUBSCRIPT = 13,
    NK_EXPRESSION = 14,
    NK_ALIAS = 16,
    NK_ALIAS_LIST = 17,
    NK_CODEBLOCK = 18,
    NK_CALL = 21,
    NK_INLINE_IF = 22,
    NK_PARAMETERS = 23,
    NK_PARAMETERS_STMT = 24,
    NK_PARAMLIST = 25,
    NK_BYREF = 26,
    NK_IF = 27,
    NK_RETURN = 28,
    NK_LOOP = 29,
    NK_EXIT = 30,
    NK_SEQUENCE = 32,
    NK_FUNCTION = 33,
    NK_STATIC_FUNCTION = 34,
    NK_METHOD = 35,
    NK_STATIC_METHOD = 36,
    NK_STATIC_CLASS_METHOD = 37,
    NK_CLASS = 38,
    NK_STATIC_CLASS = 39,
    NK_VAR = 40,
    NK_VAR_IS = 41,
    NK_VAR_IS_IN = 42,
    NK_CLASS_VAR = 43,
    NK_CLASS_VAR_IS = 44,
    NK_CLASS_VAR_IS_IN = 45,
    NK_METHOD_DECL = 46,
    NK_BASE_CLASS = 47,
    NK_SHARE_CLASS = 48,
    NK_CLASS_METHOD = 49,
    NK_WHILE = 50,
    NK_FOR = 51,
    NK_METHOD_IS = 52,
    NK_METHOD_IS_IN = 53,
    NK_CLASS_METHOD_DECL = 54,
    NK_CLASS_METHOD_IS = 55,
    NK_CLASS_METHOD_IS_IN = 56,
    NK_SECTION_EXPORTED = 57,
    NK_SECTION_PROTECTED = 58,
    NK_SECTION_HIDDEN = 59,
    NK_CONST = 60,
    NK_SEND_VAR = 61,
    NK_SEND_METHOD = 62,
    NK_SEND = 63,
    NK_ANNOUNCE = 64,
    NK_OPERATOR = 65,         // SnodeOperator: data = operator code (assignments, FOR comparisons)
    NK_BINARY_OP = 66,        // BuildBinaryOperation: data = code, left, right
    NK_UNARY_OP = 67,         // BuildUnaryOperation: data = code, left = operand
    NK_HASH_OPERAND = 68,     // operand of a unary "#"
};

// Which named bits a node's `flags` word has, by kind (SgraphFlagNames).
enum SFlagSet : uint32_t {
    SFLAGS_NONE = 0,
    SFLAGS_CLASS = 1,          // STATIC, FREEZE, FINAL
    SFLAGS_MEMBER_VAR = 2,     // visibility, assignment level, NOSAVE, NODEBUG/NODESIGN, VAR, CLASS, SHARED
    SFLAGS_METHOD_MEMBER = 3,  // visibility, CLASS, the method modifiers
    SFLAGS_OPERAND = 4,        // increment/decrement steps, LITERAL, CONST_INIT, RECOVER_USING, SUPER
    SFLAGS_ROUTINE = 5,        // INIT, EXIT procedures
    SFLAGS_SEQUENCE = 6,       // TRY
};

struct SKindInfo {
    const char *name;         // null for a number no node kind uses
    SDataClass data;          // what `data` holds
    SDataClass member;        // what `memberInfo` holds: SDATA_NUMBER or SDATA_TEXT
    SFlagSet flags = SFLAGS_NONE;  // the named bits of `flags`
};
// The kind table, indexed by kind number (256 entries).
const SKindInfo &SgraphKindInfo(unsigned kind);

// The names of a node's flag bits, for kinds that have named bits: the
// visibility (HIDDEN, PROTECTED, EXPORTED) and assignment level
// (ASSIGN_HIDDEN, ...) fields of class members, then single bits in
// ascending order. `unnamed` holds the set bits no name covers.
constexpr int kMaxSgraphFlagNames = 16;
struct SgraphFlagNames {
    const char *names[kMaxSgraphFlagNames];
    int count;
    uint32_t unnamed;
};
// Empty (count 0, unnamed = flags) for a kind without named bits.
SgraphFlagNames SgraphFlagsOf(unsigned kind, uint32_t flags);
// The same as text: the names joined by "|", then the unnamed rest as
// "0x..." ("PROTECTED|0x40", "0x3" for a kind without named bits, "" for
// flags 0).
std::string SgraphFlagText(unsigned kind, uint32_t flags);
// The storage class a declaration node's (kind 10) data word names: LOCAL,
// STATIC, PRIVATE (also DECLARE), PUBLIC, MEMVAR, FIELD, REQUEST; null for
// any other value.
const char *SgraphStorageClassName(uintptr_t data);

// A node's line of the text form in parts: the kind's name, the data as the
// text form shows it ("" when none), the flags ("flags=0x.. (NAMES)", or ""),
// the other fields (priority, params, member, data2; "" when none), the line.
struct SgraphNodeText {
    const char *kind;  // null for a number no kind uses
    char data[96];
    char flags[96];
    char fields[96];
    int32_t line;
};
// Longer texts are cut (with "..."); false for an index that is no node.
bool SgraphDescribeNode(const _sgraph *g, uintptr_t n, SgraphNodeText *out);

// Graph lifetime. Sgraph also creates the graph's pragma vector and makes the
// graph the one MPAlloc and KorPoolInsert work in.
_sgraph *Sgraph(unsigned int initialNodes);
void SgraphDelete(_sgraph *g);  // frees nodes, arena, pool and pragma vector
// The graph MPAlloc and KorPoolInsert work in; null before the first graph
// and after the current one was deleted.
_sgraph *SgraphCurrent();
// Links followed so far by the tail searches of SnodeAppendNext and
// SnodeAppendLeft: lets tests see that appending stays constant time.
uintptr_t SgraphChainSteps(const _sgraph *g);
// Chains that have a tail entry, next and left chains together: the ones
// being built. Lets tests see that finished chains keep none.
uintptr_t SgraphChainsBeingBuilt(const _sgraph *g);

inline SNODE &SgraphNode(_sgraph *g, uint32_t n) { return g->nodes[n]; }
inline bool SgraphValid(const _sgraph *g, uintptr_t n) { return n != 0 && n < g->count; }

// Printers: an indented tree on standard output; JSON and Graphviz DOT.
//
// The tree starts with "graph: nodes N, root #R" and then walks the root's
// next chain, one node per line:
//   INDENT [ROLE: ]#INDEX KIND [DATA] [flags=0xF [(NAMES)]] [priority=P]
//          [params=C] [member=M] [data2=0xD] line L [stream S]
// DATA by the node's data class: a number, a quoted text (C escapes), "#N",
// a real as VALUE/DECIMALS, a loop record as {var #N init #N cond #N incr #N
// body #N} (WHILE: cond and body; 0 for none), an operator as CODE (SYMBOL).
// Children come one level deeper, in the fixed order data node, loop record
// (var, init, cond, incr, body), left, right, each tagged with its role; a
// node's next chain follows at the node's own level without a role. Each
// node is printed once; a node met again is the line "[ROLE: ]-> #N". A link
// to an index that is no node prints "#N (no such node)". Indentation stops
// growing at 32 levels; deeper lines carry their depth as "(D) ". The stream
// line is shown when nonzero and unlike the line. NAMES are the flag names
// of SgraphFlagsOf joined by "|", for kinds with named bits. When some
// nodes are not reached from the root, a last line counts them.
// The JSON form lists every node 1..count-1 in index order. In JSON
// a WHILE record has only "cond" and "body"; a real's value is null unless
// finite; texts keep valid UTF-8 and write other bytes >= 0x80 as \u00XX;
// a text memberInfo (method declarations) is a string; kinds with named
// flag bits add "flagNames" after "flags": the names, then any unnamed rest
// as one "0x..." entry. The text form shows a declaration's storage class
// after its number ("1 (LOCAL)"). The DOT form draws only the nodes reached
// from the root, with flag names on a line of their own, and lists each
// node's out-edges in the order data, loop record, left, right, next
// (ordering=out keeps left before right). The JSON text ends with a newline.
// The children of a node in the order the printers show them: its data
// node, its loop record's nodes, left, right (the next sibling is not a
// child). Fills out and returns how many there are.
struct SgraphChild {
    uintptr_t node;
    const char *role;  // "data", "var", "init", "cond", "incr", "body", "left", "right"
};
constexpr int kMaxSgraphChildren = 8;
int SgraphChildren(const SNODE &n, SgraphChild (&out)[kMaxSgraphChildren]);

void SgraphPrint(_sgraph *g);
void SgraphWriteText(_sgraph *g, FILE *out);
void SgraphWriteJson(_sgraph *g, FILE *out);
void SgraphWriteDot(_sgraph *g, FILE *out);
// The same, the graph named after its file: the JSON object's first member
// "file", the DOT graph's label.
void SgraphWriteNamedJson(_sgraph *g, FILE *out, const char *file);
void SgraphWriteNamedDot(_sgraph *g, FILE *out, const char *file);

// Constructors: each returns a new nonzero node index (0 only when memory
// runs out). Kind and data class come from the kind table (Snode keeps the
// kind's low 8 bits); the int-line forms set `line` and leave `streamLine` 0.
// Text constructors keep the given pointer; SnodeInteger sign-extends its
// value into `data`; SnodeWhile and SnodeFor point `data` at a zeroed SLOOP
// in the arena. The operations take their position from the left operand
// (else the right) or the operand; an operand that is no node becomes 0.
uint32_t Snode(_sgraph *g, int kind, LData pos);
uint32_t Snode(_sgraph *g, int kind, int line);
uint32_t SnodeIdentifier(_sgraph *g, char *text, LData pos);
uint32_t SnodeIdentifier(_sgraph *g, char *text, int line);
uint32_t SnodeMacroVar(_sgraph *g, char *text, LData pos);
uint32_t SnodeString(_sgraph *g, char *text, LData pos);
uint32_t SnodeMacroString(_sgraph *g, char *text, LData pos);
uint32_t SnodeFunction(_sgraph *g, char *name, LData pos);
uint32_t SnodeStaticFunction(_sgraph *g, char *name, LData pos);
uint32_t SnodeMethod(_sgraph *g, char *name, LData pos);
uint32_t SnodeMethod(_sgraph *g, char *name, int line);
uint32_t SnodeStaticMethod(_sgraph *g, char *name, LData pos);
uint32_t SnodeClassMethod(_sgraph *g, char *name, LData pos);
uint32_t SnodeStaticClassMethod(_sgraph *g, char *name, LData pos);
uint32_t SnodeClass(_sgraph *g, char *name, LData pos);
uint32_t SnodeStaticClass(_sgraph *g, char *name, LData pos);
uint32_t SnodeInteger(_sgraph *g, int value, LData pos);
uint32_t SnodeBoolean(_sgraph *g, int value, LData pos);
uint32_t SnodeReal(_sgraph *g, REAL64 *value, LData pos);
uint32_t SnodeNil(_sgraph *g, LData pos);
uint32_t SnodeNil(_sgraph *g, int line);
uint32_t SnodeExpression(_sgraph *g, uintptr_t node, LData pos);
uint32_t SnodeExpression(_sgraph *g, uintptr_t node, int line);
uint32_t SnodeOperator(_sgraph *g, int op, LData pos);
uint32_t SnodeOperator(_sgraph *g, int op, int line);
uint32_t SnodeWhile(_sgraph *g, LData pos);
uint32_t SnodeFor(_sgraph *g, LData pos);
// CONST node (kind 60) whose left is the item list: identifier nodes linked
// through `left`, each with its value on `right`. *bad (when not null) is the
// number of invalid items; an item is invalid when it
//   - is not an identifier node with a name,
//   - repeats the name of an earlier item of the list (letter case ignored),
//   - has no value, or a value that is not a constant expression: a literal
//     (kinds 2 to 6), a unary or binary operation (67, 66) whose operands are
//     constant expressions, or an identifier naming an earlier item; the
//     operations must form a tree (no node met twice).
// The node is made whatever the items are.
uint32_t SnodeConst(_sgraph *g, uintptr_t items, LData pos, int *bad);
uint32_t SnodeSendVar(_sgraph *g, LData pos);
uint32_t SnodeSendVar(_sgraph *g, int line);
uint32_t SnodeSendMeth(_sgraph *g, LData pos);
uint32_t SnodeBaseClass(_sgraph *g, LData pos);
uint32_t SnodeShareClass(_sgraph *g, LData pos);
uint32_t BuildBinaryOperation(_sgraph *g, int op, uintptr_t left, uintptr_t right);
// Unary minus (371) of an integer (kind 2) or real (kind 5) constant folds:
// the operand itself comes back with its value negated (a real gets a new
// pool REAL64, same width and decimals; INT32_MIN stays unfolded).
uint32_t BuildUnaryOperation(_sgraph *g, int op, uintptr_t operand);

// Links. Every call accepts 0 for "no node"; a 0 or unknown `n` changes
// nothing, and a link value that is neither 0 nor a node of the graph leaves
// that link as it was.
void SnodeSetLeft(_sgraph *g, uintptr_t n, uintptr_t left);
void SnodeSetRight(_sgraph *g, uintptr_t n, uintptr_t right);
void SnodeSetNext(_sgraph *g, uintptr_t n, uintptr_t next);
void SnodeSetLeftRight(_sgraph *g, uintptr_t n, uintptr_t left, uintptr_t right);
// Put x (with its own chain) at the end of n's next (left) chain, in
// amortised constant time. Nothing is appended, and SnodeAppendLeft returns
// 0, when n or x is 0 or no node of the graph, when x is n, when x's chain
// ends at the node where n's ends (x is on n's chain, e.g. already its tail,
// or n is on x's chain: the link would close a cycle), or when either chain
// does not end within the graph's node count (already cyclic) or runs into
// an index that is no node. Otherwise SnodeAppendLeft returns 1.
void SnodeAppendNext(_sgraph *g, uintptr_t n, uintptr_t x);
int SnodeAppendLeft(_sgraph *g, uintptr_t n, uintptr_t x);
// The last node of n's next chain (n itself when its next is 0), in
// constant time while the chain is being built; 0 when n is no node of the
// graph or the chain is cyclic or runs into an index that is no node.
uint32_t SnodeNextTail(_sgraph *g, uintptr_t n);
// The chains that start at n are complete: n went where no link call sees
// it (a data word, a loop record), so the tails kept for appending to them
// go. Appending to them later still works (after one walk). A node linked
// under another by a link call needs no such word.
void SnodeChainsDone(_sgraph *g, uintptr_t n);

// Pool copy of n bytes in the current graph's arena (the last one Sgraph
// made; a process-wide arena before the first graph and after the current
// graph was deleted). Aligned to 8 bytes; a null p gives n zero bytes; null
// only when memory runs out.
char *MPAlloc(const char *p, unsigned long n);
// Pool copy of the n bytes at p with a NUL after them, in the current
// graph's arena (the process-wide one when there is none), shared by every
// equal block of n bytes of that graph: for what repeats (names, string
// literals, the records of real literals), where one copy each keeps the
// pool small. Aligned to 8 bytes. The copy must not be changed.
char *MPShared(const char *p, unsigned long n);
// Name pool entry of the current graph (the #pragma MAP table), or of the
// process-wide pool when there is none. keyLength counts the terminating NUL
// (0: the key's own length); the key is copied, its letter case kept; a
// second insert of a key replaces the value and keeps the first position.
void KorPoolInsert(char *key, unsigned long keyLength, void *value);
// The value stored under key (null g: the process-wide pool), null if none.
void *KorPoolFind(_sgraph *g, const char *key);
// Visit the entries of a graph's name pool in insertion order.
void KorPoolForEach(_sgraph *g, void (*visit)(const char *key, void *value, void *ctx), void *ctx);
