// lyncbe: name mangling of methods and INIT/EXIT procedures.
//
// A method name is "@Class@Method", a class method "@Class@C@Method": the
// class part lies between the first two "@", the method part after the last.
// Results are copies in the current graph's pool.
#pragma once

char *mangleMethod(char *className, char *methodName);
char *mangleClassMethod(char *className, char *methodName);
// "$INIT2$name" or "$EXIT3$name".
char *mangleInitExitProc(unsigned long priority, char *name, unsigned long isInit);
// Write the class or method part of a mangled name into out (at most size-1
// characters, terminated); return 1, or 0 (and an empty out) when the name is
// not a mangled method name.
unsigned long demangleClass(char *mangled, char *out, unsigned long size);
unsigned long demangleMethod(char *mangled, char *out, unsigned long size);
