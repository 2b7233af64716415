// DynString: the growable text of the component model and its generators.
//
// A NUL-terminated byte string whose storage comes from a StringAllocator.
// It may also refer to a text it does not own (a token's text in the graph
// pool, a file name): such a borrowed text is never written through, an
// operation that changes it first makes a copy of its own.
//
// Owned storage grows in steps of 256 bytes: for a wanted length n the
// size is 256 while n + 1 is at most 256, otherwise the smallest multiple
// of 256 greater than n + 1.
//
// Positions (Find, FindNoCase, Erase, Insert, CharAt): a negative position
// counts from the end; one still negative is taken as the length. A
// position at or beyond the length lies outside the text: Find gives -1,
// Erase and Insert do nothing and give 0, CharAt gives a NUL byte of its
// own. So inserting at the length (at the end) inserts nothing.
//
// A NUL-terminated argument longer than 0xFFFFF characters counts as
// empty.
#pragma once

#include <cstdint>

// Storage for DynString behind five virtual operations, in this order.
class StringAllocator {
public:
    using Handle = uintptr_t;  // 0: none

    virtual Handle Allocate(int size) = 0;
    virtual Handle Reallocate(Handle handle, int size) = 0;  // handle 0: allocates
    virtual void Release(Handle handle) = 0;
    virtual char *Lock(Handle handle) = 0;
    virtual void Unlock(Handle handle) = 0;

protected:
    ~StringAllocator() = default;
};

// The one allocator every DynString uses: heap blocks, the handle being the
// block's address. StringStorageBlocks counts the blocks it has out (tests
// see leaks with it).
StringAllocator &DefaultStringAllocator();
long StringStorageBlocks();

class DynString {
public:
    static constexpr int kChunk = 256;
    static constexpr int kLongestArgument = 0xFFFFF;

    DynString();
    // Borrows text (null: empty); nothing is allocated.
    explicit DynString(const char *text);
    // Copies own their characters; a move takes the storage over.
    DynString(const DynString &other);
    DynString(DynString &&other) noexcept;
    DynString &operator=(const DynString &other);
    DynString &operator=(DynString &&other) noexcept;
    ~DynString();

    // The text; a shared empty text (never null) for a length below 1.
    const char *CStr() const;
    int Length() const { return length_; }
    // Bytes of owned storage; 0 while the text is borrowed or empty.
    int Capacity() const { return capacity_; }
    bool Owned() const { return storage_ != 0; }

    // Releases the own storage and becomes an owned copy of other.
    void CopyFrom(const DynString &other);
    DynString &Append(const char *p, int n);
    DynString &Append(const char *text);
    DynString &Append(const DynString &other);
    // The digits of value in radix (2 to 36; another radix counts as 10).
    DynString &AppendNumber(long value, int radix = 10);
    // A new owned string: a's characters followed by b.
    static DynString Concat(const DynString &a, const char *b);

    // Inserts before pos; the number of bytes inserted.
    int Insert(const char *p, int pos, int n);
    int Insert(const char *text, int pos);
    // Removes up to count characters from pos; the number removed.
    int Erase(int pos, int count);

    int FindLast(char c) const;
    int Find(char c, int start = 0) const;
    int Find(const char *text, int start = 0) const;
    int FindNoCase(const char *text, int start = 0) const;
    // The character at index, writable (a borrowed text is copied first).
    char *CharAt(int index);

    // Sets the length, growing the storage as needed (a borrowed text is
    // copied); characters beyond the old length are undefined. Resizing
    // owned text to 0 releases it. False when no storage could be had:
    // the string is then unchanged.
    bool Resize(int newLength);
    // Frees the own storage; the string is empty.
    void Release();

    // The storage size for a wanted size (length plus the NUL); 0 when
    // that is beyond what a DynString can hold.
    static int StorageSize(long long wanted);

private:
    int Position(int pos) const;
    void Terminate();

    int32_t length_ = 0;
    int32_t capacity_ = 0;
    uint8_t kind_ = 0;  // 0 for every string made here (2 would mark a borrowed text to copy first)
    char *data_ = nullptr;
    StringAllocator::Handle storage_ = 0;
    StringAllocator *allocator_ = nullptr;
};
