// Reading the rule file.
//
//   # comment                      (a line whose first non-blank is "#")
//   %states NAME NAME ...          start states; the first is the initial one
//   %actions HEADER NAMESPACE      where the rules' forms are declared
//   NAME  PATTERN                  a named pattern, used as {NAME}
//   %%                             the rules follow
//   NAME  STATE[,STATE...]  PATTERN  => FORM
//
// Rules are numbered 1, 2, ... in file order; the code names them by their
// constants (RuleConstant), and the rule table binds each to its FORM, so
// no number is written anywhere else. A rule without a FORM, two rules of
// one name (or of one constant) are refused. A pattern that starts with
// "^" matches only at the start of a line.
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "lexgen.h"

namespace lexgen {
namespace {

struct Reader {
    std::string name;
    int line = 0;
    std::string *error;
    bool Fail(const std::string &message) const
    {
        *error = name + ":" + std::to_string(line) + ": " + message;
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

bool IsRuleName(const std::string &name)
{
    if (name.empty() || name[0] < 'a' || name[0] > 'z')
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// Where "=>" begins in a rule's pattern and form, outside the pattern's
// literals, sets and escapes (which may hold "=" and ">"); npos if nowhere.
size_t FormArrow(const std::string &s)
{
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\\') {
            ++i;
        } else if (c == '"') {
            for (++i; i < s.size() && s[i] != '"'; ++i)
                i += s[i] == '\\';
        } else if (c == '[') {
            size_t j = i + 1;
            j += j < s.size() && s[j] == '^';
            j += j < s.size() && s[j] == ']';  // a "]" first is a member
            while (j < s.size() && s[j] != ']')
                j += s[j] == '\\' ? 2 : 1;
            i = j;
        } else if (c == '=' && i + 1 < s.size() && s[i + 1] == '>') {
            return i;
        }
    }
    return std::string::npos;
}

bool ReadRule(Reader &r, RuleFile &f, std::string rest)
{
    std::string name = TakeField(rest);
    std::string states = TakeField(rest);
    size_t arrow = FormArrow(rest);
    if (rest.empty() || arrow == std::string::npos)
        return r.Fail("a rule needs a name, its start states, a pattern and \"=> FORM\"");
    if (!IsRuleName(name))
        return r.Fail("rule name " + name + " is not lower case letters, digits and \"_\" after a letter");
    Rule rule;
    rule.number = static_cast<int>(f.rules.size()) + 1;
    rule.name = name;
    rule.line = r.line;
    rule.form = Trim(rest.substr(arrow + 2));
    rest = Trim(rest.substr(0, arrow));
    if (rule.form.empty())
        return r.Fail("rule " + name + " says nothing after \"=>\"");
    if (rest.empty())
        return r.Fail("rule " + name + " has no pattern");
    for (const Rule &other : f.rules) {
        if (other.name == name)
            return r.Fail("rule " + name + " is listed twice (line " + std::to_string(other.line) + ")");
        if (RuleConstant(other.name) == RuleConstant(name))
            return r.Fail("rules " + other.name + " and " + name + " both give " + RuleConstant(name));
    }
    std::stringstream names(states);
    std::string state;
    while (std::getline(names, state, ',')) {
        int index = StateIndex(f, state);
        if (index < 0)
            return r.Fail("unknown start state " + state);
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
    if (rest.rfind("%actions", 0) == 0) {
        rest = rest.substr(8);
        f.actionsHeader = TakeField(rest);
        f.actionsNamespace = TakeField(rest);
        if (f.actionsNamespace.empty() || !rest.empty())
            return r.Fail("%actions takes a header and a namespace");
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

std::string RuleConstant(const std::string &name)
{
    std::string constant = "kRule";
    bool upper = true;
    for (char c : name) {
        if (c == '_') {
            upper = true;
            continue;
        }
        constant += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        upper = false;
    }
    return constant;
}

bool ReadRules(const std::string &text, const std::string &name, RuleFile &out, std::string &error)
{
    std::istringstream in(text);
    Reader r{name, 0, &error};
    bool inRules = false;
    for (std::string line; std::getline(in, line);) {
        ++r.line;
        std::string rest = Trim(line);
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
    if (out.actionsHeader.empty())
        return r.Fail("no %actions line");
    if (out.rules.empty())
        return r.Fail("no rules");
    return true;
}

bool ReadRuleFile(const std::string &path, RuleFile &out)
{
    std::ifstream in(path, std::ios::binary);
    std::string error;
    if (!in) {
        std::fprintf(stderr, "%s: cannot open the rule file\n", path.c_str());
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!ReadRules(text.str(), path, out, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace lexgen
