// LynZore: the language runtime's literal conversion and process exit.
#pragma once

// Correctly rounded conversion of a decimal number literal (digits, an
// optional fraction, an optional exponent) to a double.
double __dcnStringToFloatConst(char *text);
// End the process with the given status.
[[noreturn]] void __sysExit(int status);
