/* A program that embeds the installed front end through its C interface. */
#include <stdio.h>
#include <string.h>

#include <lynrir/lynrir.h>

int main(void)
{
    static char name[] = "embedded.src";
    static char text[] = "FUNCTION Main()\n   RETURN 1\n";
    _codebuf buf = {text, (uint32_t)strlen(text)};
    unsigned v = (unsigned)qe2RIRVersion();
    InitOptions();
    OptionNew(23, "long-names", 1, 0);
    if (!FrontEnd(name, &buf))
        return 1;
    printf("lynrir %u.%u build %u\n", v >> 24, (v >> 16) & 0xFF, v & 0xFFFF);
    return 0;
}
