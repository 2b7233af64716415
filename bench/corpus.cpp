#include "corpus.h"

#include <iterator>
#include <random>

namespace bench {
namespace {

const char *const kNames[] = {"nTotal", "cName", "aItems", "oCustomer", "nIndex", "lFound",
                              "dStart", "cAddress", "nAmount", "xValue", "bAction", "nCount"};
const char *const kCalls[] = {"Len", "Str", "SubStr", "AllTrim", "Upper", "Val", "Round", "AScan"};

class Writer {
public:
    Writer(std::string &out, unsigned seed, bool aliases) : out_(out), rng_(seed), aliases_(aliases) {}

    // One statement of one or more lines; returns the lines written.
    size_t Statement()
    {
        switch (rng_() % 8) {
        case 0:
            Line("FOR nIndex := 1 TO Len(aItems)");
            Line("   " + Name() + " += " + Expression());
            Line("NEXT");
            return 3;
        case 1:
            Line("IF " + Expression() + " .AND. " + Name() + " <> NIL");
            Line("   " + Name() + " := " + Expression());
            Line("ELSE");
            Line("   " + Name() + "++");
            Line("ENDIF");
            return 5;
        case 2:
            Line("WHILE " + Name() + " < " + std::to_string(rng_() % 100));
            Line("   " + Name() + " := " + Call() + "(" + Expression() + ", 2)");
            Line("ENDDO");
            return 3;
        case 3:
            Line(Name() + " := {|x, y| x + y * " + std::to_string(rng_() % 9) + "}");
            return 1;
        case 4:
            if (aliases_)
                Line("Customer->Balance := Customer->Balance - " + Expression());
            else
                Line("nBalance := nBalance - " + Expression());
            return 1;
        case 5:
            Line("oCustomer:Update(" + Name() + ", \"" + Name() + " value\")");
            return 1;
        default:
            Line(Name() + " := " + Expression());
            return 1;
        }
    }

    void Heading(size_t n, bool function)
    {
        Line(std::string(function ? "FUNCTION Calc" : "PROCEDURE Show") + std::to_string(n) + "(nValue, cName)");
        Line("   LOCAL nTotal := 0, aItems := {}, cResult := 'none'");
    }

    void Line(const std::string &text)
    {
        out_ += text;
        out_ += '\n';
    }

private:
    std::string Name() { return kNames[rng_() % std::size(kNames)]; }
    std::string Call() { return kCalls[rng_() % std::size(kCalls)]; }

    std::string Operand()
    {
        switch (rng_() % 6) {
        case 0: return std::to_string(rng_() % 10000);
        case 1: return std::to_string(rng_() % 100) + "." + std::to_string(rng_() % 100);
        case 2: return "\"text " + std::to_string(rng_() % 50) + "\"";
        case 3: return Call() + "(" + Name() + ")";
        case 4: return Name() + "[" + std::to_string(1 + rng_() % 9) + "]";
        default: return Name();
        }
    }

    std::string Expression()
    {
        static const char *const ops[] = {" + ", " - ", " * ", " / ", " == ", " >= "};
        std::string e = Operand();
        for (unsigned i = rng_() % 3; i > 0; --i)
            e += ops[rng_() % std::size(ops)] + Operand();
        return e;
    }

    std::string &out_;
    std::mt19937 rng_;
    bool aliases_;
};

}  // namespace

std::string MakeCorpus(size_t lines, CorpusShape shape, unsigned seed, bool aliases)
{
    std::string out;
    out.reserve(lines * 36);
    Writer w(out, seed, aliases);
    size_t written = 0, routine = 0;
    switch (shape) {
    case CorpusShape::OneRoutine:
        w.Heading(0, true);
        written = 2;
        while (written + 1 < lines)
            written += w.Statement();
        w.Line("RETURN nTotal");
        break;
    case CorpusShape::SmallRoutines:
        while (written < lines) {
            w.Heading(routine++, false);
            w.Line("   nTotal := nValue + 1");
            w.Line("   RETURN");
            written += 4;
        }
        break;
    case CorpusShape::Mixed:
        while (written < lines) {
            bool function = routine % 3 != 0;
            w.Heading(routine, function);
            written += 2;
            for (size_t target = 8 + routine % 30, body = 0; body < target;) {
                size_t n = w.Statement();
                body += n;
                written += n;
            }
            w.Line(function ? "RETURN nTotal" : "RETURN");
            ++written;
            ++routine;
        }
        break;
    }
    return out;
}

std::string MakeRoutine(size_t statements, unsigned seed)
{
    std::string out;
    out.reserve(statements * 72);
    Writer w(out, seed, true);
    w.Heading(0, true);
    for (size_t i = 0; i < statements; ++i)
        w.Statement();
    w.Line("RETURN nTotal");
    return out;
}

}  // namespace bench
