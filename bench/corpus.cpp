/*
 * Generates pseudo-random source text for the benchmarks to compile. Each public function reserves
 * a string, hands it to a Writer by reference and asks for headings, statements or commands until
 * its target is reached, closing every routine with a RETURN. All random choices come from one
 * generator seeded by the caller, so one build gives the same text for the same arguments. The
 * Writer does not keep a line total: Statement and Command return the lines they wrote, and the
 * callers add those to the fixed sizes of headings and returns.
 */
#include "corpus.h"

#include <iterator>
#include <random>

namespace bench {
namespace {

// The table's length is the modulus of the random pick, so adding or removing an entry changes the
// text generated for every seed, and timings from before and after no longer measure the same
// input.
const char *const kNames[] = {"nTotal", "cName", "aItems", "oCustomer", "nIndex", "lFound",
                              "dStart", "cAddress", "nAmount", "xValue", "bAction", "nCount"};
const char *const kCalls[] = {"Len", "Str", "SubStr", "AllTrim", "Upper", "Val", "Round", "AScan"};

class Writer {
public:
    // Keeps a reference to the caller's string, which must outlive the Writer.
    Writer(std::string &out, unsigned seed, bool aliases) : out_(out), rng_(seed), aliases_(aliases) {}

    // One statement of one or more lines; returns the lines written.
    size_t Statement()
    {
        // Cases 0 to 5 come up one time in eight each, and the plain assignment in default takes
        // the remaining two. Each return value must equal the number of Line calls in its case, as
        // the callers' line counts rest on it.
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
            // Both branches draw one Expression, so the generator stays in step and the setting
            // changes only these lines of a corpus.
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

    // Writes exactly two lines, which callers add themselves. The number keeps routine names apart
    // within a corpus, as in Show0 and Calc1.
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
        // The index runs from 1 to 9, never 0.
        case 4: return Name() + "[" + std::to_string(1 + rng_() % 9) + "]";
        default: return Name();
        }
    }

    std::string Expression()
    {
        static const char *const ops[] = {" + ", " - ", " * ", " / ", " == ", " >= "};
        std::string e = Operand();
        // The count is drawn once, before the loop, and is 0 to 2, so an expression has one to
        // three operands.
        for (unsigned i = rng_() % 3; i > 0; --i)
            e += ops[rng_() % std::size(ops)] + Operand();
        return e;
    }

public:
    // One standard command (USE, REPLACE, @ ... SAY ... GET, SKIP, SEEK,
    // SET, ?, DO WHILE ... ENDDO, INDEX ON, ...); returns the lines written.
    size_t Command()
    {
        static const char *const aliases[] = {"Customer", "Orders", "Stock"};
        const std::string alias = aliases[rng_() % std::size(aliases)];
        switch (rng_() % 14) {
        // The alias is a prefix of the table name, "Cust" for Customer here and "Cus" in the next
        // case.
        case 0: Line("USE " + alias + " ALIAS " + alias.substr(0, 4) + " NEW"); return 1;
        case 1: Line("USE " + alias + " INDEX " + alias + "1 ALIAS " + alias.substr(0, 3) + " NEW SHARED"); return 1;
        case 2:
            Line("REPLACE Balance WITH " + Expression() + ", Name WITH " + Name());
            return 1;
        case 3:
            Line("@ " + std::to_string(rng_() % 24) + ", " + std::to_string(rng_() % 60) + " SAY \"Name:\" GET " +
                 Name() + " PICTURE \"@!\"");
            return 1;
        case 4: Line("@ nIndex, 2 SAY \"Total \" + Str(" + Name() + ")"); return 1;
        case 5: Line(rng_() % 2 ? "SKIP" : "SKIP " + std::to_string(1 + rng_() % 5)); return 1;
        case 6: Line("SEEK " + Name()); return 1;
        case 7: {
            static const char *const sets[] = {"EXACT", "DELETED", "SOFTSEEK"};
            Line(std::string("SET ") + sets[rng_() % std::size(sets)] + (rng_() % 2 ? " ON" : " OFF"));
            return 1;
        }
        case 8: Line("? \"Total:\", " + Name() + ", " + Expression()); return 1;
        // The only command of more than one line; MakeCommandCorpus uses the 3 to space the next
        // command.
        case 9:
            Line("DO WHILE !Eof() .AND. " + Name() + " < " + std::to_string(rng_() % 100));
            Line("   " + Name() + " := " + Expression());
            Line("ENDDO");
            return 3;
        case 10: Line("INDEX ON Upper(Name) TO " + alias + "1"); return 1;
        case 11: Line(rng_() % 2 ? "GO TOP" : "APPEND BLANK"); return 1;
        case 12: Line("SELECT " + alias); return 1;
        default: Line("CLOSE DATABASES"); return 1;
        }
    }

private:
    std::string &out_;
    std::mt19937 rng_;
    bool aliases_;
};

}  // namespace

// The line count is a minimum: a routine or statement once begun is finished, so the text can run
// a little over.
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
        // The 1 leaves room for the closing RETURN. A five-line IF begun with one line to spare
        // still ends four lines over the target.
        while (written + 1 < lines)
            written += w.Statement();
        w.Line("RETURN nTotal");
        break;
    case CorpusShape::SmallRoutines:
        // Every routine is four lines, so 20,000 lines give 5,000 routines, and 10 lines round up
        // to three routines.
        while (written < lines) {
            w.Heading(routine++, false);
            w.Line("   nTotal := nValue + 1");
            w.Line("   RETURN");
            written += 4;
        }
        break;
    case CorpusShape::Mixed:
        while (written < lines) {
            // Routines 0, 3, 6 and so on are procedures and end in a bare RETURN; the others are
            // functions and return a value.
            bool function = routine % 3 != 0;
            w.Heading(routine, function);
            written += 2;
            // Body targets cycle from 8 to 37 lines with the routine number, and the last
            // statement may pass the target by up to four.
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

std::string MakeCommandCorpus(size_t lines, unsigned seed)
{
    std::string out;
    out.reserve(lines * 40);
    Writer w(out, seed, true);
    size_t written = 0, routine = 0, sinceCommand = 0;
    while (written < lines) {
        const bool function = routine % 3 != 0;
        w.Heading(routine, function);
        written += 2;
        sinceCommand += 2;
        for (size_t target = 8 + routine % 30, body = 0; body < target;) {
            // Four lines must have passed since the line that began the last command, which puts
            // commands on every fifth line at best; a longer statement in between delays the next
            // one.
            const bool command = sinceCommand >= 4;
            const size_t n = command ? w.Command() : w.Statement();
            // Counts the lines after a command's first one: 0 after a SKIP, 2 after a three-line
            // DO WHILE. The count carries over from routine to routine, so headings and returns
            // are included.
            sinceCommand = command ? n - 1 : sinceCommand + n;
            body += n;
            written += n;
        }
        w.Line(function ? "RETURN nTotal" : "RETURN");
        ++written;
        ++sinceCommand;
        ++routine;
    }
    return out;
}

std::string MakeRoutine(size_t statements, unsigned seed)
{
    std::string out;
    // The size counts statements here, not lines. The eight cases of Statement total 16 lines, two
    // on average, so 72 bytes matches the 36 per line reserved in MakeCorpus.
    out.reserve(statements * 72);
    Writer w(out, seed, true);
    w.Heading(0, true);
    for (size_t i = 0; i < statements; ++i)
        w.Statement();
    w.Line("RETURN nTotal");
    return out;
}

}  // namespace bench
