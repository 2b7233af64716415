// DynString against a model of what it holds. The input is a program of
// operations on three strings; every operation's result and every string's
// text are compared with the model (a std::string per string, and which of
// its bytes are known: Resize leaves the bytes it adds undefined). A
// borrowed text must never change, and storage must keep the invariants:
// chunks of 256 bytes, more than the length, a NUL after the last character.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "component/dyn_string.h"
#include "fuzz_support.h"

namespace {

using fuzzing::Fail;

constexpr int kLongest = DynString::kLongestArgument;
// Enough room to pass the longest argument, little enough to stay fast.
constexpr size_t kMostLength = (1u << 20) + (1u << 16);
// Longer texts are compared at their ends after each operation, and whole
// at the end of the program.
constexpr size_t kWholeCheck = 1u << 16;
constexpr size_t kEndCheck = 4096;

struct Model {
    std::string text;
    std::vector<char> known;  // parallel to text: 1 where the byte is known

    int Position(int pos) const
    {
        const int length = static_cast<int>(text.size());
        if (pos < 0)
            pos += length;
        return pos < 0 ? length : pos;
    }
    void Append(const std::string &s)
    {
        text += s;
        known.resize(text.size(), 1);
    }
};

// Reads the operation program.
class Program {
public:
    Program(const uint8_t *data, size_t size) : p_(data), end_(data + size) {}
    bool Done() const { return p_ >= end_; }
    uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
    int Int()
    {
        // Small numbers mostly; now and then one near a limit.
        uint8_t kind = Byte();
        int16_t small = static_cast<int16_t>(Byte() | (Byte() << 8));
        switch (kind % 8) {
        case 0: return small % 300 - 20;
        case 1: return -small;
        case 2: return kLongest + small % 4;
        case 3: return INT32_MAX - (small & 0xFF);
        case 4: return INT32_MIN + (small & 0xFF);
        default: return small % 40;
        }
    }
    // Bytes of the program as a text (a NUL may be among them).
    std::string Bytes()
    {
        size_t n = std::min<size_t>(Byte() % 64, static_cast<size_t>(end_ - p_));
        std::string s(reinterpret_cast<const char *>(p_), n);
        p_ += n;
        return s;
    }

private:
    const uint8_t *p_;
    const uint8_t *end_;
};

// A NUL-terminated text that nothing else can change: the model of a
// borrowed text and what it must still be.
struct Borrowed {
    std::unique_ptr<char[]> storage;
    std::string expected;
};

void Expect(bool ok, const char *what, const std::string &detail = {})
{
    if (!ok)
        Fail(what, detail);
}

std::string Numbers(std::initializer_list<int> numbers)
{
    std::string out;
    for (int n : numbers) {
        out += std::to_string(n);
        out += ' ';
    }
    return out;
}

void Check(const DynString &s, const Model &m, int which, bool whole = false)
{
    std::string name = "string ";
    name += std::to_string(which);
    Expect(s.Length() == static_cast<int>(m.text.size()), "length differs from the model", name);
    const char *c = s.CStr();
    Expect(c != nullptr, "CStr() null", name);
    const size_t n = m.text.size();
    const bool all = whole || n <= kWholeCheck;
    for (size_t i = 0; i < n; ++i) {
        if (!all && i == kEndCheck)
            i = n - kEndCheck;
        if (m.known[i] && c[i] != m.text[i])
            Fail("text differs from the model", name);
    }
    if (s.Owned()) {
        Expect(s.Capacity() > s.Length(), "capacity not above the length", name);
        Expect(s.Capacity() % DynString::kChunk == 0, "capacity not in chunks", name);
        Expect(c[s.Length()] == '\0', "no NUL after the text", name);
    } else {
        Expect(s.Capacity() == 0, "capacity without storage", name);
    }
}

// Whether the model knows the count bytes from `from` (those past the end:
// the NUL after the text).
bool Known(const Model &m, int from, size_t count)
{
    size_t stop = std::min(m.known.size(), static_cast<size_t>(from) + count);
    return std::all_of(m.known.begin() + from, m.known.begin() + static_cast<std::ptrdiff_t>(stop), [](char k) { return k != 0; });
}

std::string Lowered(std::string s)
{
    for (char &ch : s)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// The first position from start where needle matches (exactly or without
// regard to case), or -1.
int ModelFind(const Model &m, const std::string &needle, int start, bool noCase)
{
    int from = m.Position(start);
    if (from >= static_cast<int>(m.text.size()))
        return -1;
    std::string hay = noCase ? Lowered(m.text) : m.text;
    std::string what = noCase ? Lowered(needle) : needle;
    size_t at = hay.find(what, static_cast<size_t>(from));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

// A NUL-terminated argument as the strings take it: cut at its first NUL,
// and empty when longer than the longest argument.
std::string Argument(const std::string &bytes)
{
    std::string s = bytes.substr(0, bytes.find('\0'));
    return s.size() > static_cast<size_t>(kLongest) ? std::string() : s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const long blocksBefore = StringStorageBlocks();
    {
        Program prog(data, size);
        DynString s[3];
        Model m[3];
        std::vector<Borrowed> borrowed;
        bool longDone = false;
        int longSteps = 0;
        for (int steps = 0; !prog.Done() && steps < 500; ++steps) {
            const uint8_t op = prog.Byte();
            const int a = op % 3;
            const int b = (op / 3) % 3;
            DynString &x = s[a];
            Model &mx = m[a];
            switch ((op / 9) % 16) {
            case 0: {  // Append(p, n)
                std::string bytes = prog.Bytes();
                int n = static_cast<int>(bytes.size());
                if (prog.Byte() % 8 == 0)
                    n = prog.Int();  // a length that does not fit the bytes: only refusals are checked
                if (n >= 0 && n <= static_cast<int>(bytes.size())) {
                    x.Append(bytes.data(), n);
                    mx.Append(bytes.substr(0, static_cast<size_t>(n)));
                } else if (n < 0) {
                    x.Append(bytes.data(), n);
                }
                break;
            }
            case 1: {  // Append(text)
                std::string t = Argument(prog.Bytes());
                x.Append(t.c_str());
                mx.Append(t);
                break;
            }
            case 2: {  // a long NUL-terminated argument, at the limit or past it (once: it is slow)
                if (longDone || mx.text.size() + kLongest + 8 > kMostLength)
                    break;
                longDone = true;
                std::string t(static_cast<size_t>(kLongest - 2 + prog.Byte() % 5), 'L');
                x.Append(t.c_str());
                mx.Append(Argument(t));
                break;
            }
            case 3:  // Append(other), possibly itself
                if (mx.text.size() * 2 > kMostLength)
                    break;
                {
                    std::string other = m[b].text;
                    std::vector<char> otherKnown = m[b].known;
                    x.Append(s[b]);
                    mx.text += other;
                    mx.known.insert(mx.known.end(), otherKnown.begin(), otherKnown.end());
                }
                break;
            case 4: {  // AppendNumber
                long value = prog.Int();
                int radix = prog.Byte() % 40;
                x.AppendNumber(value, radix);
                int r = radix < 2 || radix > 36 ? 10 : radix;
                unsigned long magnitude = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
                std::string digits;
                do {
                    digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % static_cast<unsigned long>(r)]);
                    magnitude /= static_cast<unsigned long>(r);
                } while (magnitude);
                if (value < 0)
                    digits.insert(digits.begin(), '-');
                mx.Append(digits);
                break;
            }
            case 5: {  // Insert(p, pos, n)
                std::string bytes = prog.Bytes();
                int pos = prog.Int();
                int at = mx.Position(pos);
                int got = x.Insert(bytes.data(), pos, static_cast<int>(bytes.size()));
                int want = at >= static_cast<int>(mx.text.size()) || bytes.empty() ? 0 : static_cast<int>(bytes.size());
                Expect(got == want, "Insert's count");
                if (want) {
                    mx.text.insert(static_cast<size_t>(at), bytes);
                    mx.known.insert(mx.known.begin() + at, bytes.size(), 1);
                }
                break;
            }
            case 6: {  // Insert(text, pos) with a text of the string itself
                int from = prog.Int(), pos = prog.Int();
                int f = mx.Position(from);
                if (f >= static_cast<int>(mx.text.size()))
                    break;
                const std::string rest = mx.text.substr(static_cast<size_t>(f));
                std::string t = Argument(rest);
                // The text runs to the first NUL (its length is counted up to
                // one past the longest argument): those bytes must be known.
                const size_t counted = std::min(rest.find('\0'), static_cast<size_t>(kLongest) + 1);
                if (!Known(mx, f, counted + 1))
                    break;
                int at = mx.Position(pos);
                int got = x.Insert(x.CStr() + f, pos);
                int want = at >= static_cast<int>(mx.text.size()) || t.empty() ? 0 : static_cast<int>(t.size());
                Expect(got == want, "Insert of its own text: count",
                       Numbers({got, want, f, at, static_cast<int>(t.size()), x.Length(), x.Owned()}));
                if (want) {
                    mx.text.insert(static_cast<size_t>(at), t);
                    mx.known.insert(mx.known.begin() + at, t.size(), 1);
                }
                break;
            }
            case 7: {  // Erase
                int pos = prog.Int(), count = prog.Int();
                int at = mx.Position(pos);
                int length = static_cast<int>(mx.text.size());
                int want = at >= length || count <= 0 ? 0 : std::min(count, length - at);
                Expect(x.Erase(pos, count) == want, "Erase's count");
                mx.text.erase(static_cast<size_t>(std::min(at, length)), static_cast<size_t>(want));
                mx.known.erase(mx.known.begin() + std::min(at, length), mx.known.begin() + std::min(at, length) + want);
                break;
            }
            case 8: {  // Find(c), FindLast(c)
                char c = static_cast<char>(prog.Byte());
                int start = prog.Int();
                int from = mx.Position(start);
                int got = x.Find(c, start);
                size_t at = from >= static_cast<int>(mx.text.size()) ? std::string::npos : mx.text.find(c, static_cast<size_t>(from));
                // Only where every byte is known.
                int want = at == std::string::npos ? -1 : static_cast<int>(at);
                if (mx.text.size() <= kWholeCheck && Known(mx, 0, mx.known.size())) {
                    Expect(got == want, "Find(char)");
                    size_t last = mx.text.rfind(c);
                    Expect(x.FindLast(c) == (last == std::string::npos ? -1 : static_cast<int>(last)), "FindLast");
                }
                break;
            }
            case 9: {  // Find(text), FindNoCase(text)
                std::string t = Argument(prog.Bytes());
                int start = prog.Int();
                if (mx.text.size() <= kWholeCheck && Known(mx, 0, mx.known.size())) {
                    Expect(x.Find(t.c_str(), start) == ModelFind(mx, t, start, false), "Find(text)");
                    Expect(x.FindNoCase(t.c_str(), start) == ModelFind(mx, t, start, true), "FindNoCase");
                }
                Expect(x.Find(static_cast<const char *>(nullptr), start) == -1, "Find(null)");
                break;
            }
            case 10: {  // CharAt: write a character
                int index = prog.Int();
                char c = static_cast<char>(prog.Byte());
                int at = mx.Position(index);
                char *p = x.CharAt(index);
                Expect(p != nullptr, "CharAt null");
                if (at < static_cast<int>(mx.text.size())) {
                    *p = c;
                    mx.text[static_cast<size_t>(at)] = c;
                    mx.known[static_cast<size_t>(at)] = 1;
                } else {
                    Expect(*p == '\0', "CharAt outside: not a NUL");
                    *p = c;  // writable, and nobody else's
                }
                break;
            }
            case 11: {  // Resize
                int n = prog.Int();
                if (n > static_cast<int>(kMostLength))
                    n = static_cast<int>(mx.text.size()) + n % 600;
                int length = std::max(n, 0);
                const bool owned = x.Owned();
                if (!x.Resize(n))
                    break;
                mx.text.resize(static_cast<size_t>(length), '?');
                mx.known.resize(static_cast<size_t>(length), 0);
                // Owned text resized to 0 is released; any other gets storage.
                Expect(x.Owned() == !(owned && length == 0), "Resize: storage");
                break;
            }
            case 12: {  // CopyFrom, copy and move
                const Model copied = m[b];
                switch (prog.Byte() % 4) {
                case 0: x.CopyFrom(s[b]); break;
                case 1: x = s[b]; break;
                case 2: {
                    DynString moved(std::move(s[b]));  // s[b] is empty now
                    m[b] = Model{};
                    x = std::move(moved);
                    break;
                }
                default: {
                    DynString copy(s[b]);
                    x = std::move(copy);
                    break;
                }
                }
                mx = copied;
                break;
            }
            case 13: {  // Concat
                std::string t = Argument(prog.Bytes());
                DynString c = DynString::Concat(s[b], t.c_str());
                Model mc = m[b];
                mc.Append(t);
                Check(c, mc, 3);
                Expect(c.Owned() || c.Length() == 0, "Concat gives no owned string");
                break;
            }
            case 14: {  // borrow a text
                Borrowed text;
                std::string t = Argument(prog.Bytes());
                text.storage.reset(new char[t.size() + 1]);
                std::memcpy(text.storage.get(), t.c_str(), t.size() + 1);
                text.expected = t;
                x = DynString(text.storage.get());
                mx = Model{};
                mx.Append(t);
                Expect(x.CStr() == text.storage.get() || t.empty(), "a borrowed text was copied");
                borrowed.push_back(std::move(text));
                break;
            }
            default:  // Release
                x.Release();
                mx = Model{};
                break;
            }
            for (int i = 0; i < 3; ++i)
                Check(s[i], m[i], i);
            // Operations on long texts are slow: a few of them per program.
            if (m[0].text.size() + m[1].text.size() + m[2].text.size() > kWholeCheck && ++longSteps > 8)
                break;
            for (const Borrowed &t : borrowed)
                Expect(std::memcmp(t.storage.get(), t.expected.c_str(), t.expected.size() + 1) == 0,
                       "a borrowed text was written through");
        }
        for (int i = 0; i < 3; ++i)
            Check(s[i], m[i], i, true);
    }
    Expect(StringStorageBlocks() == blocksBefore, "storage blocks left after the strings went");
    return 0;
}
