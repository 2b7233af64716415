# The scanner's matcher: lexgen (tools/lexgen) turns the ordered rule list
# into DFA tables, the rules' named constants and the table of what each
# rule does, at build time.
set(SCANNER_RULES ${CMAKE_CURRENT_LIST_DIR}/scanner.rules)
set(SCANNER_DFA_HEADER ${LYNRIR_GENERATED_DIR}/scanner_dfa.h)
set(SCANNER_DFA_SOURCE ${LYNRIR_GENERATED_DIR}/scanner_dfa.cpp)
set(SCANNER_RULE_TABLE ${LYNRIR_GENERATED_DIR}/scanner_rule_table.cpp)
add_custom_command(
    OUTPUT ${SCANNER_DFA_HEADER} ${SCANNER_DFA_SOURCE} ${SCANNER_RULE_TABLE}
    COMMAND lexgen ${SCANNER_RULES} ${SCANNER_DFA_HEADER} ${SCANNER_DFA_SOURCE} ${SCANNER_RULE_TABLE}
    DEPENDS lexgen ${SCANNER_RULES}
    COMMENT "Generating the scanner tables from scanner.rules"
    VERBATIM)
list(APPEND LYNRIR_GENERATED_SOURCES ${SCANNER_DFA_HEADER} ${SCANNER_DFA_SOURCE} ${SCANNER_RULE_TABLE})
