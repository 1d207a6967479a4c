/*
 * Needs no cast, since a DWORD is an unsigned long.
 */
#include "tarvo/platform/process_id.h"

#include <windows.h>

namespace tarvo {

unsigned long CurrentProcessId() { return ::GetCurrentProcessId(); }

}  // namespace tarvo
