// lexgen RULES HEADER SOURCE RULE_TABLE: writes the scanner's tables (the
// header with the rules' constants, the DFA tables, the table of what each
// rule does) and a one-line report (rules, byte classes, states) on
// standard output.
#include <cstdio>

#include "lexgen.h"

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: lexgen RULES HEADER SOURCE RULE_TABLE\n");
        return 2;
    }
    lexgen::RuleFile rules;
    if (!lexgen::ReadRuleFile(argv[1], rules))
        return 1;
    lexgen::Dfa dfa;
    std::string error;
    if (!lexgen::BuildDfa(rules, dfa, error) || !lexgen::WriteTables(rules, dfa, argv[2], argv[3], argv[4], error)) {
        std::fprintf(stderr, "lexgen: %s\n", error.c_str());
        return 1;
    }
    std::printf("lexgen: %zu rules, %d byte classes, %zu states\n", rules.rules.size(), dfa.classCount,
                dfa.accept.size());
    return 0;
}
