/*
 * Hands the text to the debugger's output and ignores a null pointer.
 */
#include "tarvo/platform/report.h"

#include <windows.h>

namespace tarvo {

void WriteReport(const char* text) noexcept {
    if (text == nullptr) return;
    ::OutputDebugStringA(text);
}

}  // namespace tarvo
