// Reading the rule file.
//
//   # comment                      (a line whose first non-blank is "#")
//   %states NAME NAME ...          start states; the first is the initial one
//   NAME  PATTERN                  a named pattern, used as {NAME}
//   %%                             the rules follow
//   NUMBER  STATE[,STATE...]  PATTERN
//
// Rules are numbered 1, 2, ... in file order; the number written is checked
// so that the file and the scanner's action table cannot drift apart. A
// pattern that starts with "^" matches only at the start of a line.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "lexgen.h"

namespace lexgen {
namespace {

struct Reader {
    std::string path;
    int line = 0;
    bool Fail(const std::string &message) const
    {
        std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), line, message.c_str());
        return false;
    }
};

std::string Trim(const std::string &s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Splits off the first blank-separated field of s.
std::string TakeField(std::string &s)
{
    s = Trim(s);
    size_t e = s.find_first_of(" \t");
    std::string field = s.substr(0, e);
    s = e == std::string::npos ? "" : Trim(s.substr(e));
    return field;
}

int StateIndex(const RuleFile &f, const std::string &name)
{
    for (size_t i = 0; i < f.states.size(); ++i)
        if (f.states[i] == name)
            return static_cast<int>(i);
    return -1;
}

bool ReadRule(Reader &r, RuleFile &f, std::string rest)
{
    std::string number = TakeField(rest);
    std::string states = TakeField(rest);
    if (rest.empty())
        return r.Fail("a rule needs a number, its start states and a pattern");
    Rule rule;
    rule.number = static_cast<int>(f.rules.size()) + 1;
    rule.line = r.line;
    if (number != std::to_string(rule.number))
        return r.Fail("rule numbered " + number + ", expected " + std::to_string(rule.number));
    std::stringstream names(states);
    std::string name;
    while (std::getline(names, name, ',')) {
        int index = StateIndex(f, name);
        if (index < 0)
            return r.Fail("unknown start state " + name);
        rule.states.push_back(index);
    }
    if (rest[0] == '^') {
        rule.atLineStart = true;
        rest = Trim(rest.substr(1));
    }
    rule.pattern = rest;
    f.rules.push_back(rule);
    return true;
}

bool ReadDefinition(Reader &r, RuleFile &f, std::string rest)
{
    if (rest.rfind("%states", 0) == 0) {
        rest = rest.substr(7);
        for (std::string name = TakeField(rest); !name.empty(); name = TakeField(rest))
            f.states.push_back(name);
        return true;
    }
    std::string name = TakeField(rest);
    if (rest.empty())
        return r.Fail("definition of " + name + " has no pattern");
    if (f.definitions.count(name))
        return r.Fail(name + " defined twice");
    f.definitions[name] = rest;
    return true;
}

}  // namespace

bool ReadRuleFile(const std::string &path, RuleFile &out)
{
    std::ifstream in(path);
    Reader r{path};
    if (!in)
        return r.Fail("cannot open the rule file");
    bool inRules = false;
    for (std::string text; std::getline(in, text);) {
        ++r.line;
        std::string rest = Trim(text);
        if (rest.empty() || rest[0] == '#')
            continue;
        if (rest == "%%") {
            inRules = true;
            continue;
        }
        if (!(inRules ? ReadRule(r, out, rest) : ReadDefinition(r, out, rest)))
            return false;
    }
    if (out.states.empty())
        return r.Fail("no %states line");
    if (out.rules.empty())
        return r.Fail("no rules");
    return true;
}

}  // namespace lexgen
