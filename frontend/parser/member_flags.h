// The bits of class members: the member attribute word (visibility,
// assignment level, option words) and what the member nodes add to it.
#pragma once

#include <cstdint>

// Visibility of a member, the value of currentVisibility.
enum MemberVisibility : int32_t {
    VISIBILITY_HIDDEN = 1,
    VISIBILITY_PROTECTED = 2,
    VISIBILITY_EXPORTED = 3,  // also PUBLISHED
};

// The member attribute word: visibility in the low two bits, then these.
enum MemberAttribute : uintptr_t {
    ASSIGN_HIDDEN = 0x10,
    ASSIGN_PROTECTED = 0x20,
    ASSIGN_EXPORTED = 0x30,
    MEMBER_NOSAVE = 0x80,
    MEMBER_NODEBUG = 0x1000,  // NODEBUG and NODESIGN alike
};

// What a member node's flags add to the attribute word or the visibility.
enum MemberNodeFlag : uint32_t {
    MEMBER_VAR = 0x100,                // VAR forms
    MEMBER_CLASS_VAR = 0x300,          // CLASS VAR forms
    MEMBER_SHARED_CLASS_VAR = 0xB00,   // CLASS VAR ... SHARED
    MEMBER_CLASS_METHOD = 0x20,        // CLASS METHOD forms and inline class methods
};
