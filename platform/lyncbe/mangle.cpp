// Method and INIT/EXIT procedure name mangling.
#include <cstring>
#include <string>

#include "lyncbe.h"
#include "lyngraph.h"

namespace {

// The + 1 takes in the terminating NUL.
char *PoolCopy(const std::string &s) { return MPAlloc(s.c_str(), s.size() + 1); }

std::string Text(const char *s) { return s ? s : ""; }

// Copy [from, from+n) into out of size bytes, cut to fit.
unsigned long CopyOut(const char *from, size_t n, char *out, unsigned long size)
{
    // Also keeps size - 1 below from wrapping round at size 0.
    if (!out || size == 0)
        return 0;
    // One byte stays free for the NUL: "WINDOW" with size 4 gives "WIN", and the result is still
    // 1.
    if (n > size - 1)
        n = size - 1;
    std::memcpy(out, from, n);
    out[n] = '\0';
    return 1;
}

}  // namespace

char *mangleMethod(char *className, char *methodName)
{
    return PoolCopy(std::string("@") + Text(className) + "@" + Text(methodName));
}

char *mangleClassMethod(char *className, char *methodName)
{
    return PoolCopy(std::string("@") + Text(className) + "@C@" + Text(methodName));
}

char *mangleInitExitProc(unsigned long priority, char *name, unsigned long isInit)
{
    // Priority 5 and name "main" give "$INIT5$main", or "$EXIT5$main" when isInit is 0.
    return PoolCopy(std::string(isInit ? "$INIT" : "$EXIT") + std::to_string(priority) + "$" +
                    Text(name));
}

unsigned long demangleClass(char *mangled, char *out, unsigned long size)
{
    if (!mangled || mangled[0] != '@') {
        CopyOut("", 0, out, size);
        return 0;
    }
    // The class ends at the second '@', or at the end of the text if there is none:
    // "@Window@C@New" gives "Window".
    const char *start = mangled + 1;
    const char *stop = std::strchr(start, '@');
    return CopyOut(start, stop ? size_t(stop - start) : std::strlen(start), out, size);
}

unsigned long demangleMethod(char *mangled, char *out, unsigned long size)
{
    if (!mangled || mangled[0] != '@') {
        CopyOut("", 0, out, size);
        return 0;
    }
    // Searching from the end serves both forms: "@K@m" and "@K@C@m" give "m". The check above
    // ensures that an '@' is found.
    const char *last = std::strrchr(mangled, '@');
    return CopyOut(last + 1, std::strlen(last + 1), out, size);
}
