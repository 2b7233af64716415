/* A program that embeds the installed front end through its C interface. */
#include <stdio.h>
#include <string.h>

#include <lynrir/lynrir.h>

/* What the handler was given: the accessor notes, and whether any line
 * came without a file or with a text that does not end where it says. */
struct Received {
    int notes;
    int32_t noteLine;
    int malformed;
};

static void Receive(void *context, int kind, const char *file, int32_t line, const char *text, size_t length)
{
    struct Received *r = (struct Received *)context;
    if (!file || strcmp(file, "embedded.src") != 0 || text[length] != '\0')
        r->malformed = 1;
    if (kind == LYNRIR_OUTPUT_ACCESSOR_NOTE && strncmp(text, "Warning: Auto-Generating method: ", 33) == 0) {
        r->notes++;
        r->noteLine = line;
    }
}

int main(void)
{
    static char name[] = "embedded.src";
    static char text[] = "FUNCTION Main()\n   RETURN 1\n";
    static char published[] = "CLASS K FROM ZuObject\nPUBLISHED:\n   PROPERTY Size AS Numeric\nENDCLASS\n";
    _codebuf buf = {text, (uint32_t)strlen(text)};
    _codebuf withAccessors = {published, (uint32_t)strlen(published)};
    struct Received received = {0, 0, 0};
    unsigned v = (unsigned)qe2RIRVersion();
    InitOptions();
    OptionNew(23, "long-names", 1, 0);
    if (!FrontEnd(name, &buf))
        return 1;
    /* The front end's own lines come to the handler, not to standard output:
     * the getter and the setter of Size, at the PUBLISHED line. */
    FrontEndSetOutputHandler(Receive, &received);
    if (!FrontEnd(name, &withAccessors))
        return 1;
    FrontEndSetOutputHandler(NULL, NULL);
    if (received.notes != 2 || received.noteLine != 2 || received.malformed) {
        fprintf(stderr, "handler: %d notes, line %d, malformed %d\n", received.notes, (int)received.noteLine,
                received.malformed);
        return 1;
    }
    printf("lynrir %u.%u build %u\n", v >> 24, (v >> 16) & 0xFF, v & 0xFFFF);
    return 0;
}
