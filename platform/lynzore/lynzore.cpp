// The runtime's literal conversion and process exit.
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "lynzore.h"

double __dcnStringToFloatConst(char *text)
{
    // strtod rounds correctly; the C locale keeps "." the decimal point
    // whatever locale the driver runs in.
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    return text ? strtod_l(text, nullptr, cLocale) : 0.0;
}

void __sysExit(int status)
{
    std::fflush(nullptr);
    std::exit(status);
}
