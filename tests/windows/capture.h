/* What a test program sees of the engine's two report channels: the lines
   sent to the debugger's output and the lines written to standard output,
   captured around one call. */
#ifndef TARVO_TESTS_WINDOWS_CAPTURE_H
#define TARVO_TESTS_WINDOWS_CAPTURE_H

#include <stddef.h>

/* Starts taking the debug output of this process (no debugger needed: each
   OutputDebugStringA raises an exception that a vectored handler sees first
   and answers as a debugger would). */
void CaptureDebugOutput(void);
/* Everything sent to the debug output since the last call, then forgotten. */
const char* TakeDebugOutput(void);

/* Sends standard output to a file until StopStdoutCapture, which copies what
   was written into text (at most size - 1 bytes and a NUL). */
int StartStdoutCapture(const char* file);
void StopStdoutCapture(char* text, size_t size);

/* Counts a failed check and says which. */
extern int failures;
void Check(int ok, const char* what, const char* got);

#endif
