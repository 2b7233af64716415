// The rows of the kind table (kind_table.cpp): every node kind, its name,
// what its `data` (and `memberInfo`) hold, and which bits of its `flags`
// have names. A header of its own so that the constructors see each
// kind's data class as a constant.
#pragma once

#include <array>
#include <cstdint>

#include "lyngraph.h"

namespace lyngraph {

// Rows are filled by position, and the two defaulted members let a plain kind stop after its data
// class. A row that needs a flag set must therefore spell out member too, even when it is just
// SDATA_NUMBER.
struct KindRow {
    // One byte, so it can index the 256-entry tables without a range check. The braces of a row
    // refuse a constant above 255 at compile time, since that would narrow.
    uint8_t kind;
    // kindTable keeps a null name for a kind that has no row, so code that prints names has to
    // allow for null.
    const char *name;
    // Decides how the data word is read later: as a text pointer, a node number, a pointer to a
    // REAL64 or SLOOP, or a plain number. A wrong class here would make AppendData follow a number
    // as if it were a pointer, or print a pointer as a number.
    SDataClass data;
    // SDATA_TEXT makes the JSON writer treat memberInfo as a text pointer; with any other class it
    // prints the word as an unsigned number.
    SDataClass member = SDATA_NUMBER;
    // Names the set of flag bits that have names; SFLAGS_NONE leaves flagNames out of the JSON.
    SFlagSet flags = SFLAGS_NONE;
};

// Both dataClassOfKind and kindTable are built from these rows, so a new kind needs one row here
// and nothing in either builder. The order is free because each row lands at its kind's index; if
// a kind were listed twice, the later row would win in both tables. For example, the row for NK_IF
// gives SDATA_NODE, and the defaults fill in SDATA_NUMBER for memberInfo and SFLAGS_NONE for the
// flags.
inline constexpr KindRow kKindRows[] = {
    {NK_MARKER, "marker", SDATA_NONE},
    {NK_IDENTIFIER, "identifier", SDATA_TEXT, SDATA_NUMBER, SFLAGS_OPERAND},
    {NK_INTEGER, "integer", SDATA_NUMBER, SDATA_NUMBER, SFLAGS_OPERAND},
    {NK_LOGICAL, "logical", SDATA_NUMBER, SDATA_NUMBER, SFLAGS_OPERAND},
    {NK_NIL, "nil", SDATA_NONE, SDATA_NUMBER, SFLAGS_OPERAND},
    {NK_REAL, "real", SDATA_REAL, SDATA_NUMBER, SFLAGS_OPERAND},
    {NK_STRING, "string", SDATA_TEXT, SDATA_NUMBER, SFLAGS_OPERAND},
    {NK_MACRO_STRING, "macro_string", SDATA_TEXT, SDATA_NUMBER, SFLAGS_OPERAND},
    {NK_MACRO_VAR, "macro_var", SDATA_TEXT, SDATA_NUMBER, SFLAGS_OPERAND},
    {NK_MACRO_EXPR, "macro_expr", SDATA_NODE, SDATA_NUMBER, SFLAGS_OPERAND},        // the expression list
    {NK_DECLARATION, "declaration", SDATA_NUMBER},    // storage-class bits
    {NK_ARRAY, "array", SDATA_NONE, SDATA_NUMBER, SFLAGS_OPERAND},
    {NK_SUBSCRIPT, "subscript", SDATA_NONE, SDATA_NUMBER, SFLAGS_OPERAND},
    {NK_EXPRESSION, "expression", SDATA_NODE, SDATA_NUMBER, SFLAGS_OPERAND},
    {NK_ALIAS, "alias", SDATA_NONE, SDATA_NUMBER, SFLAGS_OPERAND},
    {NK_ALIAS_LIST, "alias_list", SDATA_NONE, SDATA_NUMBER, SFLAGS_OPERAND},
    {NK_CODEBLOCK, "codeblock", SDATA_TEXT, SDATA_NUMBER, SFLAGS_OPERAND},          // the block's source text
    {NK_CALL, "call", SDATA_NONE, SDATA_NUMBER, SFLAGS_OPERAND},
    {NK_INLINE_IF, "inline_if", SDATA_NODE, SDATA_NUMBER, SFLAGS_OPERAND},          // the condition
    {NK_PARAMETERS, "parameters", SDATA_NONE},
    {NK_PARAMETERS_STMT, "parameters_stmt", SDATA_NONE},
    {NK_PARAMLIST, "paramlist", SDATA_NONE, SDATA_NUMBER, SFLAGS_OPERAND},
    {NK_BYREF, "byref", SDATA_NONE, SDATA_NUMBER, SFLAGS_OPERAND},
    {NK_IF, "if", SDATA_NODE},                        // the condition
    {NK_RETURN, "return", SDATA_NONE},
    {NK_LOOP, "loop", SDATA_NONE},
    {NK_EXIT, "exit", SDATA_NONE},
    {NK_SEQUENCE, "sequence", SDATA_NODE, SDATA_NUMBER, SFLAGS_SEQUENCE},            // the RECOVER USING name
    {NK_FUNCTION, "function", SDATA_TEXT, SDATA_NUMBER, SFLAGS_ROUTINE},
    {NK_STATIC_FUNCTION, "static_function", SDATA_TEXT, SDATA_NUMBER, SFLAGS_ROUTINE},
    {NK_METHOD, "method", SDATA_TEXT},
    {NK_STATIC_METHOD, "static_method", SDATA_TEXT},
    {NK_STATIC_CLASS_METHOD, "static_class_method", SDATA_TEXT},
    {NK_CLASS, "class", SDATA_TEXT, SDATA_NUMBER, SFLAGS_CLASS},
    {NK_STATIC_CLASS, "static_class", SDATA_TEXT, SDATA_NUMBER, SFLAGS_CLASS},
    {NK_VAR, "var", SDATA_NONE, SDATA_NUMBER, SFLAGS_MEMBER_VAR},
    {NK_VAR_IS, "var_is", SDATA_NONE, SDATA_NUMBER, SFLAGS_MEMBER_VAR},
    {NK_VAR_IS_IN, "var_is_in", SDATA_NONE, SDATA_NUMBER, SFLAGS_MEMBER_VAR},
    {NK_CLASS_VAR, "class_var", SDATA_NONE, SDATA_NUMBER, SFLAGS_MEMBER_VAR},
    {NK_CLASS_VAR_IS, "class_var_is", SDATA_NONE, SDATA_NUMBER, SFLAGS_MEMBER_VAR},
    {NK_CLASS_VAR_IS_IN, "class_var_is_in", SDATA_NONE, SDATA_NUMBER, SFLAGS_MEMBER_VAR},
    {NK_METHOD_DECL, "method_decl", SDATA_NONE, SDATA_TEXT, SFLAGS_METHOD_MEMBER},  // memberInfo: VAR name
    {NK_BASE_CLASS, "base_class", SDATA_NONE},
    {NK_SHARE_CLASS, "share_class", SDATA_NONE},
    {NK_CLASS_METHOD, "class_method", SDATA_TEXT},
    {NK_WHILE, "while", SDATA_LOOP},
    {NK_FOR, "for", SDATA_LOOP},
    {NK_METHOD_IS, "method_is", SDATA_NONE, SDATA_NUMBER, SFLAGS_METHOD_MEMBER},
    {NK_METHOD_IS_IN, "method_is_in", SDATA_NONE, SDATA_NUMBER, SFLAGS_METHOD_MEMBER},
    {NK_CLASS_METHOD_DECL, "class_method_decl", SDATA_NONE, SDATA_TEXT, SFLAGS_METHOD_MEMBER},
    {NK_CLASS_METHOD_IS, "class_method_is", SDATA_NONE, SDATA_NUMBER, SFLAGS_METHOD_MEMBER},
    {NK_CLASS_METHOD_IS_IN, "class_method_is_in", SDATA_NONE, SDATA_NUMBER, SFLAGS_METHOD_MEMBER},
    {NK_SECTION_EXPORTED, "section_exported", SDATA_NONE},
    {NK_SECTION_PROTECTED, "section_protected", SDATA_NONE},
    {NK_SECTION_HIDDEN, "section_hidden", SDATA_NONE},
    {NK_CONST, "const", SDATA_NONE},
    {NK_SEND_VAR, "send_var", SDATA_NONE, SDATA_NUMBER, SFLAGS_OPERAND},
    {NK_SEND_METHOD, "send_method", SDATA_NONE, SDATA_NUMBER, SFLAGS_OPERAND},
    {NK_SEND, "send", SDATA_NODE, SDATA_NUMBER, SFLAGS_OPERAND},                    // the chain's last message
    {NK_ANNOUNCE, "announce", SDATA_TEXT},
    {NK_OPERATOR, "operator", SDATA_OPERATOR, SDATA_NUMBER, SFLAGS_OPERAND},
    {NK_BINARY_OP, "binary_op", SDATA_OPERATOR, SDATA_NUMBER, SFLAGS_OPERAND},
    {NK_UNARY_OP, "unary_op", SDATA_OPERATOR, SDATA_NUMBER, SFLAGS_OPERAND},
    // A rewritten operand keeps the data class it was made with.
    {NK_HASH_OPERAND, "hash_operand", SDATA_NONE, SDATA_NUMBER, SFLAGS_OPERAND},
};

// Evaluated at compile time, so the table is ready before any constructor of a static object could
// make a node, and PushNode gets the class with a single byte lookup.
constexpr std::array<uint8_t, 256> BuildDataClasses()
{
    // A kind without a row keeps class 0 here, while BuildTable gives it SDATA_NONE by name; the
    // two tables agree on such kinds as long as SDATA_NONE is 0.
    std::array<uint8_t, 256> classes{};
    for (const KindRow &row : kKindRows)
        classes[row.kind] = static_cast<uint8_t>(row.data);
    return classes;
}

// The data class of each kind, for the node-making path.
inline constexpr std::array<uint8_t, 256> dataClassOfKind = BuildDataClasses();

}  // namespace lyngraph
