/*
 * Collects what the process sends to the debugger and to standard output, so that a test can
 * compare the text. Debug text gathers in a fixed buffer until it is taken; standard output is
 * diverted at descriptor level to a file between a start and a stop call.
 */
#include "capture.h"

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <windows.h>

#ifndef DBG_PRINTEXCEPTION_C
#define DBG_PRINTEXCEPTION_C 0x40010006
#endif

int failures = 0;

static char debug_output[4096];

static LONG CALLBACK TakeDebugString(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->ExceptionCode != DBG_PRINTEXCEPTION_C || record->NumberParameters < 2) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    /* The parameters are the text's length with its NUL and its address. */
    const char* text = (const char*)record->ExceptionInformation[1];
    /* Text beyond 4095 characters in total is dropped; the 1 leaves room for the NUL that strncat
       adds. */
    const size_t used = strlen(debug_output);
    if (text != NULL) strncat(debug_output, text, sizeof debug_output - used - 1);
    return EXCEPTION_CONTINUE_EXECUTION;
}

void CaptureDebugOutput(void) { AddVectoredExceptionHandler(1, TakeDebugString); }

/* The result points to a static buffer that the next call overwrites. */
const char* TakeDebugOutput(void) {
    static char taken[sizeof debug_output];
    strcpy(taken, debug_output);
    debug_output[0] = '\0';
    return taken;
}

static int saved_stdout = -1;
static const char* capture_file;

/* Returns 0 with standard output untouched if the file cannot be opened. Only the pointer to the
   name is kept, so the string must outlive the capture. */
int StartStdoutCapture(const char* file) {
    /* Text still buffered belongs to the old output and must leave before the switch. */
    fflush(stdout);
    const int descriptor = _open(file, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (descriptor < 0) return 0;
    saved_stdout = _dup(_fileno(stdout));
    _dup2(descriptor, _fileno(stdout));
    _close(descriptor);
    capture_file = file;
    return 1;
}

/* Needs a successful start before it and a size of at least 1. Text that does not fit is lost,
   since the file is removed. */
void StopStdoutCapture(char* text, size_t size) {
    fflush(stdout);
    _dup2(saved_stdout, _fileno(stdout));
    _close(saved_stdout);
    text[0] = '\0';
    FILE* captured = fopen(capture_file, "rb");
    if (captured == NULL) return;
    const size_t n = fread(text, 1, size - 1, captured);
    text[n] = '\0';
    fclose(captured);
    remove(capture_file);
}

/* Prints to standard output, so during a capture the message would land in the captured file. */
void Check(int ok, const char* what, const char* got) {
    if (ok) return;
    ++failures;
    printf("FAILED: %s (got \"%s\")\n", what, got);
}
