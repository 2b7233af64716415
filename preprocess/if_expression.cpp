// A condition is read in three steps: defined(NAME) becomes 1 or 0 (before
// NAME could be replaced), the defines are expanded, and what is left is
// evaluated by descent, one function for each level of binding. The first
// error ends the evaluation; the condition does not hold then.
#include "if_expression.h"

#include <cstdint>
#include <limits>
#include <string_view>

#include "pp_codes.h"
#include "token_reader.h"

namespace pp {
namespace {

constexpr size_t kMostDepth = 256;  // brackets and prefix operators within each other
// A token of more than 32 characters is quoted by its first 32 and "...", so that a long string
// does not swamp the message.
constexpr size_t kLongestQuoted = 32;

// The order matters: IsComparison takes the range from Equal to GreaterEqual, so an operator put
// between them would count as a comparison.
enum class Op : uint8_t {
    None,
    Or,
    And,
    Not,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    Plus,
    Minus,
    Times,
    Divide,
    Modulo,
    Open,
    Close,
};

struct Spelling {
    std::string_view text;  // the dotted words in upper case
    Op op;
};
// Whole tokens are compared with these, so "<" does not hide "<=" and the order is free. Both "="
// and "==" test for being equal; nothing is assigned in a condition.
constexpr Spelling kSpellings[] = {
    {".OR.", Op::Or},     {".AND.", Op::And},      {".NOT.", Op::Not},     {"!", Op::Not},
    {"=", Op::Equal},     {"==", Op::Equal},       {"!=", Op::NotEqual},   {"<>", Op::NotEqual},
    {"#", Op::NotEqual},  {"<", Op::Less},         {">", Op::Greater},     {"<=", Op::LessEqual},
    {">=", Op::GreaterEqual}, {"+", Op::Plus},     {"-", Op::Minus},       {"*", Op::Times},
    {"/", Op::Divide},    {"%", Op::Modulo},       {"(", Op::Open},        {")", Op::Close},
};

Op OpOf(const Token &t)
{
    // Directive is let in because "#" means not equal here.
    if (t.kind != TokenKind::Operator && t.kind != TokenKind::Punctuation && t.kind != TokenKind::Directive)
        return Op::None;
    for (const Spelling &s : kSpellings)
        if (SameWord(t.text, s.text))
            return s.op;
    return Op::None;
}

bool IsComparison(Op op) { return op >= Op::Equal && op <= Op::GreaterEqual; }
bool IsDefined(const Token &t) { return t.kind == TokenKind::Name && SameWord(t.text, "DEFINED"); }

// A token as messages quote it.
std::string Quoted(const Token &t)
{
    if (t.kind == TokenKind::End)
        return "the end of the line";
    if (t.text.size() > kLongestQuoted)
        return "'" + std::string(t.text.substr(0, kLongestQuoted)) + "...'";
    return "'" + std::string(t.text) + "'";
}

// Arithmetic wraps around, as two's complement does, instead of overflowing.
int64_t Wrapped(uint64_t v) { return static_cast<int64_t>(v); }

// A string keeps number at 0, and its text is a view into the line that was read, so that line
// must outlive the evaluation.
struct Value {
    int64_t number = 0;
    bool isString = false;
    std::string_view text;  // a string's, without its quotes
    Token at{};             // where it begins
};

// Each binding level is a method that calls the next tighter one, and a bracket starts again at
// Or. Nothing is thrown on an error: Fail sets failed_, the methods return filler values, and the
// loops stop as they see the flag. A level that finds no operator of its own hands its operand on
// unchanged, which is how a string reaches Comparison.
class Evaluator {
public:
    // tokens must end with the End token, since Peek reads tokens_[next_] without a check. The
    // table is held by reference and must outlive the evaluator.
    Evaluator(std::vector<Token> tokens, const DefineTable &defines) : tokens_(std::move(tokens)), defines_(defines) {}

    ConditionValue Run()
    {
        const Value v = Or(true);
        // A complete value may be followed by more: in "1 2" the descent stops after 1, and the 2
        // is reported here.
        if (!failed_ && Peek().kind != TokenKind::End)
            Fail(Peek(), PP_MALFORMED_CONDITION, "expected an operator or the end of the line, found " + Quoted(Peek()));
        // Truth can fail too, when the whole condition is a string, so failed_ is looked at again
        // after it.
        const bool holds = !failed_ && Truth(v);
        return {holds && !failed_, std::move(errors_)};
    }

private:
    // Each level reads its operands from the next; live: the value counts
    // (not the right side of a decided .AND. or .OR.), so that dividing by
    // zero there is no error.
    Value Or(bool live);
    Value And(bool live);
    Value Not(bool live);
    Value Comparison(bool live);
    Value Sum(bool live);
    Value Product(bool live);
    Value Sign(bool live);
    Value Operand(bool live);
    Value Defined(const Token &word);
    int64_t Integer(const Token &t);

    const Token &Peek() const { return tokens_[next_]; }
    Token Take()
    {
        const Token t = tokens_[next_];
        // The End token is never passed: taking it again returns it again, so reading on after an
        // error stays within the tokens.
        if (next_ + 1 < tokens_.size())
            ++next_;
        return t;
    }
    int64_t Number(const Value &v)
    {
        if (v.isString)
            Fail(v.at, PP_MALFORMED_CONDITION, "a string where a number is needed: " + Quoted(v.at));
        return v.number;
    }
    bool Truth(const Value &v) { return Number(v) != 0; }
    void Fail(const Token &at, uint32_t code, const std::string &insert)
    {
        // Only the first error is kept; later ones may merely follow from the filler values
        // returned after it.
        if (failed_)
            return;
        failed_ = true;
        errors_.push_back({code, at.line, at.column, insert});
    }
    // One level deeper (a bracket, a prefix operator); false past the limit.
    bool Deeper(const Token &at)
    {
        // One count serves brackets, .NOT. and signs together, and it bounds the recursion.
        // Callers lower it again once the inner value is read, so "(1) + (2)" only reaches 1.
        // After a failure it is left raised, as nothing more is evaluated.
        if (++depth_ <= kMostDepth)
            return true;
        Fail(at, PP_MALFORMED_CONDITION, "nested more than " + std::to_string(kMostDepth) + " deep");
        return false;
    }
    static Value Of(int64_t number, const Token &at) { return {number, false, {}, at}; }

    std::vector<Token> tokens_;  // the last is the end
    size_t next_ = 0;
    size_t depth_ = 0;
    const DefineTable &defines_;
    bool failed_ = false;
    std::vector<ConditionError> errors_;
};

Value Evaluator::Or(bool live)
{
    Value left = And(live);
    while (!failed_ && OpOf(Peek()) == Op::Or) {
        Take();
        const bool l = Truth(left);
        // The right side is read even when the left has decided, because its tokens must be
        // consumed and its other errors still count. In "1 .OR. 1/0" it is read with live false,
        // the division gives 0 without an error, and the result is 1. Folding this call into the
        // || below would skip the reading.
        const bool r = Truth(And(live && !l));
        left = Of(l || r ? 1 : 0, left.at);
    }
    return left;
}

Value Evaluator::And(bool live)
{
    Value left = Not(live);
    while (!failed_ && OpOf(Peek()) == Op::And) {
        Take();
        const bool l = Truth(left);
        // The mirror of Or: a left side of 0 decides, so "0 .AND. 5/0" is 0 without an error.
        const bool r = Truth(Not(live && l));
        left = Of(l && r ? 1 : 0, left.at);
    }
    return left;
}

Value Evaluator::Not(bool live)
{
    if (OpOf(Peek()) != Op::Not)
        return Comparison(live);
    const Token at = Take();
    if (!Deeper(at))
        return {};
    // The operand may hold a whole comparison: ".NOT. 1 = 2" negates the 0 of "1 = 2" and gives 1.
    // The other way round does not work: in "1 = .NOT. 0" the right side is read by Sum, which
    // ends in Operand and its "expected a value".
    const bool operand = Truth(Not(live));
    --depth_;
    return Of(operand ? 0 : 1, at);
}

Value Evaluator::Comparison(bool live)
{
    Value left = Sum(live);
    // Comparisons chain from the left on their 1 or 0: "3 > 2 > 1" becomes "1 > 1", which is 0.
    while (!failed_ && IsComparison(OpOf(Peek()))) {
        const Token at = Take();
        const Op op = OpOf(at);
        const Value right = Sum(live);
        if (failed_)
            break;
        bool holds = false;
        if (left.isString != right.isString) {
            Fail(at, PP_MALFORMED_CONDITION, "a string compared with a number");
        } else if (left.isString && op != Op::Equal && op != Op::NotEqual) {
            Fail(at, PP_MALFORMED_CONDITION, "strings compare only for being equal or not (= == != <> #)");
        } else if (left.isString) {
            // For "a" <> "b" the texts differ (false) and op is not Equal (false); the two agree,
            // so it holds. The texts must match exactly, letter case included.
            holds = (left.text == right.text) == (op == Op::Equal);
        } else {
            const int64_t a = left.number, b = right.number;
            switch (op) {
            case Op::Equal: holds = a == b; break;
            case Op::NotEqual: holds = a != b; break;
            case Op::Less: holds = a < b; break;
            case Op::Greater: holds = a > b; break;
            case Op::LessEqual: holds = a <= b; break;
            default: holds = a >= b; break;
            }
        }
        left = Of(holds ? 1 : 0, left.at);
    }
    return left;
}

Value Evaluator::Sum(bool live)
{
    Value left = Product(live);
    // Binds from the left: "10 - 3 - 2" is 7 - 2, so 5. The sums are done unsigned because signed
    // overflow is undefined in C++.
    for (Op op = OpOf(Peek()); !failed_ && (op == Op::Plus || op == Op::Minus); op = OpOf(Peek())) {
        Take();
        const uint64_t a = static_cast<uint64_t>(Number(left));
        const uint64_t b = static_cast<uint64_t>(Number(Product(live)));
        left = Of(Wrapped(op == Op::Plus ? a + b : a - b), left.at);
    }
    return left;
}

Value Evaluator::Product(bool live)
{
    Value left = Sign(live);
    for (Op op = OpOf(Peek()); !failed_ && (op == Op::Times || op == Op::Divide || op == Op::Modulo);
         op = OpOf(Peek())) {
        const Token at = Take();
        const int64_t a = Number(left);
        const int64_t b = Number(Sign(live));
        int64_t result = 0;
        if (op == Op::Times) {
            result = Wrapped(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
        } else if (b == 0) {
            // Covers % as well as /. Where the value does not count, result stays 0 and reading
            // goes on.
            if (live)
                Fail(at, PP_DIVISION_BY_ZERO, "");
        } else if (b == -1) {
            // The one quotient that does not fit (the least number by -1) wraps.
            result = op == Op::Divide ? Wrapped(0 - static_cast<uint64_t>(a)) : 0;
        } else {
            // Division truncates toward zero: -7 / 2 is -3 and -7 % 2 is -1.
            result = op == Op::Divide ? a / b : a % b;
        }
        left = Of(result, left.at);
    }
    return left;
}

Value Evaluator::Sign(bool live)
{
    const Op op = OpOf(Peek());
    if (op != Op::Plus && op != Op::Minus)
        return Operand(live);
    const Token at = Take();
    if (!Deeper(at))
        return {};
    // Calls itself, so signs may follow one another, as in "- -5". A sign before a string fails in
    // Number.
    const int64_t n = Number(Sign(live));
    --depth_;
    return Of(op == Op::Minus ? Wrapped(0 - static_cast<uint64_t>(n)) : n, at);
}

Value Evaluator::Operand(bool live)
{
    const Token t = Take();
    switch (t.kind) {
    case TokenKind::Number: return Of(Integer(t), t);
    case TokenKind::Logical: {
        // The letter stands between the dots; setting bit 0x20 makes it lower case, so .T. and .t.
        // both give 1.
        const char letter = static_cast<char>(t.text[1] | 0x20);
        return Of(letter == 't' || letter == 'y' ? 1 : 0, t);
    }
    case TokenKind::String: return {0, true, t.text.substr(1, t.text.size() - 2), t};
    case TokenKind::Name: return IsDefined(t) ? Defined(t) : Of(0, t);  // not defined: 0
    default: break;
    }
    if (OpOf(t) != Op::Open) {
        Fail(t, PP_MALFORMED_CONDITION, "expected a value, found " + Quoted(t));
        return {};
    }
    if (!Deeper(t))
        return {};
    Value inner = Or(live);
    --depth_;
    // The token is only peeked at, so that the error points at what stands where the ')' should
    // be.
    if (!failed_ && OpOf(Peek()) != Op::Close)
        Fail(Peek(), PP_MALFORMED_CONDITION, "expected ')', found " + Quoted(Peek()));
    Take();
    return inner;
}

// defined NAME or defined(NAME) that a define's text brought in.
Value Evaluator::Defined(const Token &word)
{
    const bool bracket = OpOf(Peek()) == Op::Open;
    if (bracket)
        Take();
    const Token name = Take();
    if (name.kind != TokenKind::Name) {
        Fail(name, PP_MALFORMED_CONDITION, "defined needs a name, found " + Quoted(name));
        return {};
    }
    if (bracket && OpOf(Peek()) != Op::Close) {
        Fail(Peek(), PP_MALFORMED_CONDITION, "expected ')' after the name, found " + Quoted(Peek()));
        return {};
    }
    if (bracket)
        Take();
    return Of(defines_.count(name.text) ? 1 : 0, word);
}

// Decimal digits, or 0x and hexadecimal ones.
int64_t Evaluator::Integer(const Token &t)
{
    const std::string_view s = t.text;
    // A bare "0x" is too short to count as hexadecimal; it is read as decimal and refused at its
    // x.
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] | 0x20) == 'x';
    const uint64_t base = hex ? 16 : 10;
    constexpr uint64_t kLargest = std::numeric_limits<int64_t>::max();
    uint64_t value = 0;
    for (size_t i = hex ? 2 : 0; i < s.size(); ++i) {
        const char c = s[i];
        const char lower = static_cast<char>(c | 0x20);
        // Starting at base means "not a digit": a character that neither branch accepts, such as
        // the point in 1.5, is refused below.
        uint64_t digit = base;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint64_t>(c - '0');
        else if (hex && lower >= 'a' && lower <= 'f')
            digit = static_cast<uint64_t>(lower - 'a' + 10);
        if (digit >= base) {
            Fail(t, PP_MALFORMED_CONDITION, "not an integer: " + Quoted(t));
            return 0;
        }
        // Tested before multiplying, so value cannot overflow. After 922337203685477580 the digit
        // 7 still fits, giving the largest int64_t, but for 8 the limit drops to
        // 922337203685477579 and it is refused. The sign is applied later, so the least number
        // cannot be written directly.
        if (value > (kLargest - digit) / base) {
            Fail(t, PP_MALFORMED_CONDITION, "an integer too large: " + Quoted(t));
            return 0;
        }
        value = value * base + digit;
    }
    return static_cast<int64_t>(value);
}

// defined(NAME) and defined NAME as 1 or 0, before the defines are
// expanded (which would replace NAME); a malformed one is left for the
// evaluation to report.
LineText ResolveDefined(const LineText &condition, const DefineTable &defines)
{
    TokenReader reader(condition);
    std::vector<Token> tokens;
    for (Token t = reader.Next(); t.kind != TokenKind::End; t = reader.Next())
        tokens.push_back(t);
    LineText out;
    size_t copied = 0;
    // Copies text and origins over the same range, which keeps one origin for each character. The
    // caller moves copied on.
    auto copy = [&](size_t to) {
        out.text.append(condition.text, copied, to - copied);
        out.origin.insert(out.origin.end(), condition.origin.begin() + static_cast<long>(copied),
                          condition.origin.begin() + static_cast<long>(to));
    };
    // In "defined(FOO) .AND. 1" with FOO defined, name is token 2 and last is token 3; "1"
    // replaces the first 12 characters, and the tail copied after the loop makes it "1 .AND. 1".
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!IsDefined(tokens[i]) || i + 1 >= tokens.size())
            continue;
        size_t name = i + 1, last = i + 1;
        if (OpOf(tokens[i + 1]) == Op::Open) {
            name = i + 2;
            last = i + 3;
            if (last >= tokens.size() || OpOf(tokens[last]) != Op::Close)
                continue;
        }
        if (tokens[name].kind != TokenKind::Name)
            continue;
        const size_t at = reader.OffsetOf(tokens[i]);
        copy(at);
        // The digit takes the place of the word defined as its origin, so an error at it points
        // there.
        out.AppendFixed(defines.count(tokens[name].text) ? "1" : "0", condition.origin[at]);
        copied = reader.OffsetOf(tokens[last]) + tokens[last].text.size();
        // Skips the name as well, so a name that is itself "defined" is not taken for another
        // test.
        i = last;
    }
    copy(condition.text.size());
    return out;
}

}  // namespace

ConditionValue EvaluateCondition(const LineText &condition, const DefineTable &defines, Origin end)
{
    LineText text = ResolveDefined(condition, defines);
    ConditionValue value;
    // All the expansion's errors are passed on, and any of them ends the work here with holds
    // still false.
    for (const ExpansionError &e : ExpandDefines(text, defines))
        value.errors.push_back({e.code, e.at.line, e.at.column, e.insert});
    if (!value.errors.empty())
        return value;
    TokenReader reader(text);
    std::vector<Token> tokens;
    for (Token t = reader.Next();; t = reader.Next()) {
        if (t.kind == TokenKind::End) {
            // The End token gets the place where the directive's line ends as written, since
            // expansion may have changed the text's length. A missing operand or ')' is reported
            // there.
            t.line = end.line;
            t.column = end.column;
            tokens.push_back(t);
            break;
        }
        tokens.push_back(t);
    }
    return Evaluator(std::move(tokens), defines).Run();
}

}  // namespace pp
