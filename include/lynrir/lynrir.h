/*
 * LynRir: public interface of the compiler front end.
 *
 * A driver program defines the options, then calls FrontEnd once per
 * preprocessed source text and takes ownership of the syntax graph it
 * returns. Compiles as C and as C++.
 */
#ifndef LYNRIR_LYNRIR_H
#define LYNRIR_LYNRIR_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define LYNRIR_API __attribute__((visibility("default")))
#else
#define LYNRIR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The preprocessed source text; owned by the driver, read in place. */
typedef struct _codebuf {
    char *text;
    uint32_t length;
} _codebuf;

/* The current file-information record; replaced at every #line directive. */
typedef struct Finfo {
    char name[256];     /* at most 255 characters, always terminated */
    int32_t line;       /* current line in that file, from 1 */
    int32_t streamLine; /* lines since the text began speaking of this file */
} Finfo;

/* One entry of the 64-slot option table. OptionGet hands out pointers to it.
 * The fields keep the documented order; name and value are pointer-sized,
 * so on 64-bit builds the record is 32 bytes with value at offset 24 (on
 * 32-bit builds 20 bytes, value at offset 16). */
typedef struct OptionRecord {
    const char *name;  /* not copied; null for an undefined entry */
    int32_t number;    /* equal to the entry */
    uint8_t defined;   /* 1 once OptionNew defined the entry */
    uint8_t initial;   /* low byte of the initial state, kept for the caller */
    uint8_t isSet;     /* current state */
    uint8_t wasSet;    /* 1 once switched on */
    uint8_t kind;      /* low byte of OptionNew's kind, kept for the caller */
    uint8_t padding[3];
    uintptr_t value;   /* a number, or a pointer to text (not copied) */
} OptionRecord;

/* One pragma code byte per stream line. */
typedef struct PRAGMAVECTOR {
    uint8_t *codes;
    uint32_t size;
} PRAGMAVECTOR;

struct _sgraph;

/* Compile run */
LYNRIR_API struct _sgraph *FrontEnd(char *fileName, _codebuf *buf);

/* The front end's own lines, besides its numbered messages (which go to
 * standard error), by kind. Other kinds may be added: a handler passes over
 * a kind it does not know. */
enum {
    LYNRIR_OUTPUT_ACCESSOR_NOTE = 0, /* "Warning: Auto-Generating method: K:setX\n" for a generated
                                        accessor; line: the class's PUBLISHED label */
    LYNRIR_OUTPUT_FATAL_ERROR = 1,   /* "fatal erro": the parser's stack is full (E0304 follows) */
    LYNRIR_OUTPUT_ECHOED_TEXT = 2,   /* a character of an unterminated bracket string (an error,
                                        E0205 or E0218, reports the string) */
    LYNRIR_OUTPUT_DEBUG_DUMP = 3     /* options 42 and 43: the scanner buffer, the graph as text */
};

/* Receives each of those lines: its kind, the file and line it belongs to
 * (line 0: none), and its text, length bytes with a terminating NUL after
 * them (the text itself may hold a NUL). file and text are valid during
 * the call only. A handler must not call FrontEnd. */
typedef void (*LynrirOutputHandler)(void *context, int kind, const char *file, int32_t line, const char *text,
                                    size_t length);
/* Install handler (with the context it is given back) for the lines of the
 * compile runs that follow; a null handler writes them on standard output
 * again, as FrontEnd does when none was installed. */
LYNRIR_API void FrontEndSetOutputHandler(LynrirOutputHandler handler, void *context);
LYNRIR_API uint32_t qe2RIRVersion(void);
LYNRIR_API Finfo *GetFinfo(void);
LYNRIR_API void rirRtlaInstalled(unsigned long installed);
LYNRIR_API void rirSignalWasCatched(void);
LYNRIR_API void rirAbortIfSignalCatched(void);

/* Option table */
LYNRIR_API void InitOptions(void);
LYNRIR_API void OptionNew(int n, char *name, unsigned long initial, unsigned long kind);
LYNRIR_API int OptionSet(int n, unsigned long on);
LYNRIR_API void OptionSetInt(int n, int v);
LYNRIR_API void OptionSetString(int n, char *s);
LYNRIR_API int OptionIsSet(int n);
LYNRIR_API int OptionWasSet(int n);
LYNRIR_API int OptionIsDefined(int n);
LYNRIR_API int OptionGetInt(int n);
LYNRIR_API char *OptionGetString(int n);
LYNRIR_API OptionRecord *OptionGet(char *text);

/* Pragma vector */
LYNRIR_API PRAGMAVECTOR *PragmaVectorNew(unsigned long size);
LYNRIR_API void PragmaVectorDelete(PRAGMAVECTOR *v);
LYNRIR_API int PragmaVectorReset(PRAGMAVECTOR *v);
LYNRIR_API uint8_t PragmaVectorGetPragma(PRAGMAVECTOR *v, unsigned long line);
LYNRIR_API int PragmaVectorSetPragma(PRAGMAVECTOR *v, unsigned long line, char code);

#ifdef __cplusplus
}
#endif

#endif /* LYNRIR_LYNRIR_H */
