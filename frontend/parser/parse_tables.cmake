# Parse tables: lalrgen turns grammar.txt and the token list into
# parse_tables.cpp and parse_tables.h. The build fails unless the grammar
# gives the automaton the engine is written for.
set(LYNRIR_GRAMMAR ${CMAKE_CURRENT_LIST_DIR}/grammar.txt)
set(LYNRIR_TOKEN_LIST ${PROJECT_SOURCE_DIR}/frontend/lexer/tokens.def)
set(LYNRIR_PARSE_TABLES
    ${LYNRIR_GENERATED_DIR}/parse_tables.cpp
    ${LYNRIR_GENERATED_DIR}/parse_tables.h)

add_custom_command(
    OUTPUT ${LYNRIR_PARSE_TABLES}
    COMMAND lalrgen
            --grammar ${LYNRIR_GRAMMAR}
            --tokens ${LYNRIR_TOKEN_LIST}
            --output-dir ${LYNRIR_GENERATED_DIR}
            --report ${LYNRIR_GENERATED_DIR}/parse_tables.report
            --expect-states 707
            --expect-shift-reduce 35
            --expect-reduce-reduce 0
            --operand-token STRING
    DEPENDS lalrgen ${LYNRIR_GRAMMAR} ${LYNRIR_TOKEN_LIST}
    BYPRODUCTS ${LYNRIR_GENERATED_DIR}/parse_tables.report
    COMMENT "Generating parse tables from grammar.txt"
    VERBATIM)

list(APPEND LYNRIR_GENERATED_SOURCES ${LYNRIR_GENERATED_DIR}/parse_tables.cpp)
