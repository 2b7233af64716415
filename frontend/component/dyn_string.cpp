// DynString and its default allocator.
#include "component/dyn_string.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Blocks come from malloc and a handle is simply the block's address, so Lock is a cast, Unlock
// has nothing to do, and handle 0 means no block.
class HeapStringAllocator final : public StringAllocator {
public:
    constexpr HeapStringAllocator() = default;

    Handle Allocate(int size) override
    {
        void *block = std::malloc(static_cast<size_t>(size));
        live += block != nullptr;
        return reinterpret_cast<Handle>(block);
    }
    Handle Reallocate(Handle handle, int size) override
    {
        // A resized block still counts as one, so live changes here only when Allocate makes a new
        // block. When realloc fails the old block stays allocated, and counted.
        if (!handle)
            return Allocate(size);
        return reinterpret_cast<Handle>(std::realloc(reinterpret_cast<void *>(handle), static_cast<size_t>(size)));
    }
    void Release(Handle handle) override
    {
        live -= handle != 0;
        std::free(reinterpret_cast<void *>(handle));
    }
    char *Lock(Handle handle) override { return reinterpret_cast<char *>(handle); }
    void Unlock(Handle) override {}

    long live = 0;
};

// Constant initialization makes the allocator usable by DynString objects that are constructed
// during the static initialization of other files.
constinit HeapStringAllocator heapAllocator;

const char kEmptyText[1] = "";
// The character CharAt hands out for a position outside the text. It is shared by all strings, so
// whatever is written to it is lost.
char outsideText = '\0';

// Length of a NUL-terminated argument: 0 for null and for a text longer
// than the longest one taken.
int ArgumentLength(const char *text)
{
    if (!text)
        return 0;
    // Looking one character past the limit tells a text of exactly the longest length, which is
    // taken, from a longer one, which counts as empty instead of being cut.
    size_t n = strnlen(text, DynString::kLongestArgument + 1);
    return n > DynString::kLongestArgument ? 0 : static_cast<int>(n);
}

// The casts keep characters above 127 from reaching tolower as negative values, for which its
// behaviour is undefined.
inline unsigned char Lower(char c) { return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

StringAllocator &DefaultStringAllocator() { return heapAllocator; }

long StringStorageBlocks() { return heapAllocator.live; }

// Rounds a byte count, terminator included, up to whole chunks: kChunk + 1 bytes give two chunks,
// and exactly two chunks give three. The result is 0 when the size does not fit an int, which
// callers treat as a failed allocation.
int DynString::StorageSize(long long wanted)
{
    if (wanted <= kChunk)
        return kChunk;
    long long size = (wanted / kChunk + 1) * kChunk;
    return size > INT_MAX ? 0 : static_cast<int>(size);
}

DynString::DynString() : allocator_(&DefaultStringAllocator()) {}

// Borrows the text without copying it: storage_ stays 0, and the text must outlive this view. The
// const_cast holds because the methods that write call Resize first, which moves a borrowed text
// into an owned block.
DynString::DynString(const char *text) : allocator_(&DefaultStringAllocator())
{
    length_ = ArgumentLength(text);
    data_ = const_cast<char *>(text);
}

// The copy owns its text even when other only borrows; it is empty if no block can be had.
DynString::DynString(const DynString &other) : DynString() { CopyFrom(other); }

DynString::DynString(DynString &&other) noexcept
    : length_(other.length_),
      capacity_(other.capacity_),
      kind_(other.kind_),
      data_(other.data_),
      storage_(other.storage_),
      allocator_(other.allocator_)
{
    // Clearing the source's storage_ leaves the block with one owner, so the source's destructor
    // does not release it too.
    other.length_ = other.capacity_ = 0;
    other.data_ = nullptr;
    other.storage_ = 0;
}

DynString &DynString::operator=(const DynString &other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

DynString &DynString::operator=(DynString &&other) noexcept
{
    if (this != &other) {
        Release();
        length_ = other.length_;
        capacity_ = other.capacity_;
        kind_ = other.kind_;
        data_ = other.data_;
        storage_ = other.storage_;
        allocator_ = other.allocator_;
        other.length_ = other.capacity_ = 0;
        other.data_ = nullptr;
        other.storage_ = 0;
    }
    return *this;
}

DynString::~DynString() { Release(); }

const char *DynString::CStr() const { return length_ < 1 || !data_ ? kEmptyText : data_; }

// Negative positions count from the end: with length 5, -1 becomes 4. One that reaches before the
// start, such as -6, becomes the length, which callers reject or search from in vain.
int DynString::Position(int pos) const
{
    if (pos < 0)
        pos += length_;
    return pos < 0 ? length_ : pos;
}

void DynString::Terminate()
{
    if (storage_ && capacity_ > length_)
        data_[length_] = '\0';
}

// Makes the string owned, with room for newLength characters and a terminator. Characters added
// beyond the old length are not set, so the caller must fill them. On false the string is as it
// was.
bool DynString::Resize(int newLength)
{
    newLength = std::max(newLength, 0);
    if (!storage_) {
        int size = StorageSize(static_cast<long long>(newLength) + 1);
        StringAllocator &a = DefaultStringAllocator();
        StringAllocator::Handle h = size ? a.Allocate(size) : 0;
        if (!h)
            return false;
        char *block = a.Lock(h);
        int keep = std::min(length_, newLength);
        if (keep > 0 && data_)
            std::memcpy(block, data_, static_cast<size_t>(keep));
        storage_ = h;
        data_ = block;
        capacity_ = size;
        allocator_ = &a;
        length_ = newLength;
        Terminate();
        return true;
    }
    // Strictly greater, because the terminator needs a byte as well.
    if (capacity_ > newLength) {
        length_ = newLength;
        // An owned string that shrinks to nothing gives its block back; Terminate then finds no
        // storage and writes nothing.
        if (newLength == 0)
            Release();
        Terminate();
        return true;
    }
    int size = StorageSize(static_cast<long long>(newLength) + 1);
    if (!size)
        return false;
    // Reallocation may move the block, so data_ is invalid from here until Lock is called again,
    // on the failure path too.
    allocator_->Unlock(storage_);
    StringAllocator::Handle h = allocator_->Reallocate(storage_, size);
    if (!h) {
        data_ = allocator_->Lock(storage_);  // the old block stays
        return false;
    }
    storage_ = h;
    data_ = allocator_->Lock(h);
    capacity_ = size;
    length_ = newLength;
    Terminate();
    return true;
}

// Can be repeated, since storage_ is 0 afterwards; for a borrowed text it only forgets the
// pointer. The allocator goes as well, and Resize and CopyFrom set the default one with their next
// block.
void DynString::Release()
{
    if (storage_) {
        allocator_->Unlock(storage_);
        allocator_->Release(storage_);
    }
    length_ = capacity_ = 0;
    data_ = nullptr;
    storage_ = 0;
    allocator_ = nullptr;
}

void DynString::CopyFrom(const DynString &other)
{
    // The new block is filled before the old one goes: other may be a
    // borrowed view of this string's own text.
    int n = std::max(other.length_, 0);
    StringAllocator &a = DefaultStringAllocator();
    int size = StorageSize(static_cast<long long>(n) + 1);
    StringAllocator::Handle h = size ? a.Allocate(size) : 0;
    if (!h) {
        Release();
        return;
    }
    char *block = a.Lock(h);
    if (n && other.data_)
        std::memcpy(block, other.data_, static_cast<size_t>(n));
    block[n] = '\0';
    Release();
    storage_ = h;
    data_ = block;
    capacity_ = size;
    allocator_ = &a;
    length_ = n;
}

DynString &DynString::Append(const char *p, int n)
{
    // The upper bound keeps the new length plus its terminator within an int. A refused or failed
    // append leaves the text unchanged, and the returned reference does not show it.
    if (n < 0 || (n > 0 && !p) || n > INT_MAX - 1 - length_)
        return *this;
    // p may lie in this string's own text, which growing may move.
    const bool inside = p && data_ && p >= data_ && p < data_ + length_;
    const std::ptrdiff_t offset = inside ? p - data_ : 0;
    int old = length_;
    if (!Resize(old + n))
        return *this;
    // For a source inside the text, the offset finds it again in the new block: appending 2
    // characters from offset 1 of "abcd" gives "abcdbc".
    if (n)
        std::memmove(data_ + old, inside ? data_ + offset : p, static_cast<size_t>(n));
    Terminate();
    return *this;
}

DynString &DynString::Append(const char *text) { return Append(text, ArgumentLength(text)); }

// Appending a string to itself is a text inside its own.
DynString &DynString::Append(const DynString &other) { return Append(other.data_, other.length_); }

DynString &DynString::AppendNumber(long value, int radix)
{
    if (radix < 2 || radix > 36)
        radix = 10;
    // Enough for 64 binary digits and a sign.
    char digits[72];
    char *p = digits + sizeof digits;
    // Negating as unsigned also works for the smallest long, whose positive value does not fit a
    // long.
    unsigned long magnitude = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    // Digits are written backwards from the end of the buffer, at least one so that 0 gives "0".
    // With radix 16, -255 yields f, f and then the sign: "-ff".
    do {
        *--p = "0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % static_cast<unsigned long>(radix)];
        magnitude /= static_cast<unsigned long>(radix);
    } while (magnitude);
    if (value < 0)
        *--p = '-';
    return Append(p, static_cast<int>(digits + sizeof digits - p));
}

DynString DynString::Concat(const DynString &a, const char *b)
{
    DynString result;
    result.CopyFrom(a);
    result.Append(b);
    return result;
}

// Returns the number of characters inserted. The position must lie on an existing character, so
// nothing can be inserted at the end or into an empty string; Append serves there.
int DynString::Insert(const char *p, int pos, int n)
{
    pos = Position(pos);
    if (pos >= length_ || n <= 0 || !p || n > INT_MAX - 1 - length_)
        return 0;
    // Bytes of this string's own text are copied aside first.
    std::string aside;
    // Both the growth and the shift of the tail could change these bytes before they are copied
    // in.
    if (data_ && p >= data_ && p < data_ + length_) {
        aside.assign(p, static_cast<size_t>(n));
        p = aside.data();
    }
    int old = length_;
    if (!Resize(old + n))
        return 0;
    // The tail moves first to open the gap: inserting "cd" at 2 in "abef" moves "ef" to 4, then
    // fills 2 and 3.
    std::memmove(data_ + pos + n, data_ + pos, static_cast<size_t>(old - pos));
    std::memcpy(data_ + pos, p, static_cast<size_t>(n));
    Terminate();
    return n;
}

int DynString::Insert(const char *text, int pos) { return Insert(text, pos, ArgumentLength(text)); }

int DynString::Erase(int pos, int count)
{
    pos = Position(pos);
    if (pos >= length_ || count <= 0)
        return 0;
    // A count past the end is cut to what is there: from position 3 of 5 characters, at most 2 go.
    count = std::min(count, length_ - pos);
    // A borrowed text is copied into an own block first, as the caller's characters must not be
    // changed.
    if (!storage_ && !Resize(length_))
        return 0;
    std::memmove(data_ + pos, data_ + pos + count, static_cast<size_t>(length_ - pos - count));
    // Setting the length directly, not through Resize, keeps the block even when the text becomes
    // empty.
    length_ -= count;
    Terminate();
    return count;
}

int DynString::FindLast(char c) const
{
    for (int i = length_ - 1; i >= 0; --i)
        if (data_[i] == c)
            return i;
    return -1;
}

int DynString::Find(char c, int start) const
{
    for (int i = Position(start); i < length_; ++i)
        if (data_[i] == c)
            return i;
    return -1;
}

int DynString::Find(const char *text, int start) const
{
    int from = Position(start);
    if (!text || from >= length_)
        return -1;
    int n = ArgumentLength(text);
    // An empty text matches at the starting position itself, as long as that lies inside the
    // string.
    for (int i = from; i + n <= length_; ++i)
        if (std::memcmp(data_ + i, text, static_cast<size_t>(n)) == 0)
            return i;
    return -1;
}

int DynString::FindNoCase(const char *text, int start) const
{
    int from = Position(start);
    if (!text || from >= length_)
        return -1;
    int n = ArgumentLength(text);
    // Compares byte by byte through Lower, so neither text is changed or copied.
    for (int i = from; i + n <= length_; ++i) {
        int k = 0;
        while (k < n && Lower(data_[i + k]) == Lower(text[k]))
            ++k;
        if (k == n)
            return i;
    }
    return -1;
}

char *DynString::CharAt(int index)
{
    int pos = Position(index);
    // The caller may write through the result, so a borrowed text becomes owned first. The pointer
    // holds only until the string is next resized or released.
    if (pos >= length_ || (!storage_ && !Resize(length_))) {
        // Reset at each use, so that an earlier caller's write is not read back as text.
        outsideText = '\0';
        return &outsideText;
    }
    return data_ + pos;
}
