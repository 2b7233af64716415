// What METHOD declarations and inline methods share: the member node kind
// and flags of instance and class methods, and the check of a VAR name.
#pragma once

#include "parser/action_support.h"
#include "parser/member_flags.h"

struct MethodMemberKinds {
    uint8_t member;     // the member node: a METHOD list or an inline method
    uint32_t classBit;  // added to the member's flags
};
inline constexpr MethodMemberKinds kInstanceMethodKinds{NK_METHOD_DECL, 0};
inline constexpr MethodMemberKinds kClassMethodKinds{NK_CLASS_METHOD_DECL, MEMBER_CLASS_METHOD};

// The flags of a method member: the section's visibility, the method
// token's modifiers and the class-method bit.
inline uint32_t MethodMemberFlags(uint32_t tokenFlags, const MethodMemberKinds &kinds)
{
    return static_cast<uint32_t>(parse.currentVisibility) | tokenFlags | kinds.classBit;
}

// A VAR name belongs to an ACCESS or ASSIGN method only.
inline void CheckVarAttribute(const LData &token, uintptr_t varName, const char *methodName)
{
    if (varName && !(token.flags & (FLAG_ACCESS | FLAG_ASSIGN)))
        Qe2Va1Error(MSG_VAR_NEEDS_ACCESSOR, nullptr, token.line, 0, methodName);
}
