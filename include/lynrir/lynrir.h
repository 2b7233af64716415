/*
 * LynRir: public interface of the compiler front end.
 *
 * A driver program defines the options, then calls FrontEnd once per
 * preprocessed source text and takes ownership of the syntax graph it
 * returns. Compiles as C and as C++.
 */
#ifndef LYNRIR_LYNRIR_H
#define LYNRIR_LYNRIR_H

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
