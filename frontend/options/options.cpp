// The 64-slot option table the driver defines and the front end reads.
#include <cstddef>
#include <cstring>
#include <strings.h>

#include "lynrir/lynrir.h"
#include "options/option_table.h"

namespace {

// Callers of the library read the records OptionGet returns: the layout the
// public header states is checked once here, where every build compiles it.
static_assert(offsetof(OptionRecord, name) < offsetof(OptionRecord, number));
static_assert(offsetof(OptionRecord, number) < offsetof(OptionRecord, defined));
static_assert(offsetof(OptionRecord, initial) == offsetof(OptionRecord, defined) + 1);
static_assert(offsetof(OptionRecord, isSet) == offsetof(OptionRecord, defined) + 2);
static_assert(offsetof(OptionRecord, wasSet) == offsetof(OptionRecord, defined) + 3);
static_assert(offsetof(OptionRecord, kind) == offsetof(OptionRecord, defined) + 4);
static_assert(offsetof(OptionRecord, kind) < offsetof(OptionRecord, value));
static_assert(sizeof(OptionRecord::value) == sizeof(void *));
// With the size check below, this makes value the last field with no padding after it: bytes 24 to
// 31 with 8-byte pointers, 16 to 19 with 4-byte ones.
static_assert(offsetof(OptionRecord, value) == (sizeof(void *) == 8 ? 24 : 16));
static_assert(sizeof(OptionRecord) == (sizeof(void *) == 8 ? 32 : 20));

constexpr int kOptionCount = kOptionTableSize;
OptionTable options;  // zero when the library is loaded

// Gate for the setters and getters: null for a number outside 0 to 63 or a slot not yet defined,
// so setting such an option changes nothing. The range is tested first because the last test
// indexes the table.
OptionRecord *Valid(int n)
{
    if (n < 0 || n >= kOptionCount || options[n].defined != 1)
        return nullptr;
    return &options[n];
}

}  // namespace

// Copies all 64 records by value, but names and string values are pointers, so the copy shares
// their text with the live table.
OptionTable OptionTableCopy() { return options; }

void OptionTableRestore(const OptionTable &table) { options = table; }

extern "C" {

void InitOptions(void)
{
    for (int n = 0; n < kOptionCount; ++n) {
        OptionRecord &o = options[n];
        o.name = nullptr;
        o.number = n;
        o.defined = 0;
        o.isSet = 0;
        o.wasSet = 0;
        o.kind = 0;
        o.value = 0;
    }
}

// Redefining a slot overwrites it and clears its value. The name is kept as a pointer, not copied,
// so its text must outlive the entry.
void OptionNew(int n, char *name, unsigned long initial, unsigned long kind)
{
    if (n < 0 || n >= kOptionCount)
        return;
    OptionRecord &o = options[n];
    o.number = n;
    o.name = name;
    o.initial = static_cast<uint8_t>(initial);
    o.isSet = static_cast<uint8_t>(initial);
    o.wasSet = static_cast<uint8_t>(initial);
    o.kind = static_cast<uint8_t>(kind);
    o.defined = 1;
    o.value = 0;
}

int OptionSet(int n, unsigned long on)
{
    OptionRecord *o = Valid(n);
    if (!o)
        return 0;
    int previous = o->isSet;
    o->isSet = static_cast<uint8_t>(on);
    // wasSet is sticky: switching an option on and then off leaves isSet 0 and wasSet 1.
    if (on)
        o->wasSet = 1;
    return previous;
}

void OptionSetInt(int n, int v)
{
    if (OptionRecord *o = Valid(n)) {
        o->isSet = 1;
        // Going through uint32_t keeps a negative number from being sign-extended: -1 is stored as
        // 0xFFFFFFFF, and OptionGetInt turns it back into -1.
        o->value = static_cast<uintptr_t>(static_cast<uint32_t>(v));
    }
}

void OptionSetString(int n, char *s)
{
    if (OptionRecord *o = Valid(n)) {
        o->isSet = 1;
        // Strings and integers share this one word, so the later setter wins and the reader must
        // know which kind the option holds.
        o->value = reinterpret_cast<uintptr_t>(s);
    }
}

int OptionIsSet(int n)
{
    OptionRecord *o = Valid(n);
    return o ? o->isSet : 0;
}

int OptionWasSet(int n)
{
    OptionRecord *o = Valid(n);
    return o ? o->wasSet : 0;
}

int OptionIsDefined(int n)
{
    return n >= 1 && n < kOptionCount && options[n].defined == 1;
}

int OptionGetInt(int n)
{
    // OptionIsSet also guards the index. An option switched off reads as 0 though its value stays
    // stored.
    return OptionIsSet(n) ? static_cast<int>(static_cast<uint32_t>(options[n].value)) : 0;
}

char *OptionGetString(int n)
{
    return OptionIsSet(n) ? reinterpret_cast<char *>(options[n].value) : nullptr;
}

// The entry whose whole name begins text (letter case ignored); the longest
// such name wins, ties go to the lowest entry.
OptionRecord *OptionGet(char *text)
{
    if (!text)
        return nullptr;
    OptionRecord *best = nullptr;
    size_t bestLength = 0;
    for (int n = 0; n < kOptionCount; ++n) {
        const char *name = options[n].name;
        if (!name)
            continue;
        size_t length = std::strlen(name);
        if (strncasecmp(text, name, length) != 0)
            continue;
        // With names "D" and "DEBUG", the text "debug=1" matches both, and length 5 replaces 1.
        // The test for no best yet lets a name of length 0 be taken.
        if (!best || length > bestLength) {
            best = &options[n];
            bestLength = length;
        }
    }
    return best;
}

}  // extern "C"
