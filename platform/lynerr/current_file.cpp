// The file the current line counts in, as the front end keeps it: a hook
// the front end installs, so that the message library links without it.
#include "lynerr.h"

namespace {

const char *(*currentFileHook)() = nullptr;

}  // namespace

void ErrSetCurrentFile(const char *(*currentFile)()) { currentFileHook = currentFile; }

namespace lynerr {

const char *CurrentFileName() { return currentFileHook ? currentFileHook() : nullptr; }

}  // namespace lynerr
