// The whole option table at once, for a caller that sets the options of one
// run and then puts back what it found.
#pragma once

#include <array>

#include "lynrir/lynrir.h"

constexpr int kOptionTableSize = 64;
using OptionTable = std::array<OptionRecord, kOptionTableSize>;

OptionTable OptionTableCopy();
void OptionTableRestore(const OptionTable &table);
