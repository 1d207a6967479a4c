/*
 * Converts the signed pid_t to the unsigned type callers share.
 */
#include "tarvo/platform/process_id.h"

#include <unistd.h>

namespace tarvo {

unsigned long CurrentProcessId() { return static_cast<unsigned long>(::getpid()); }

}  // namespace tarvo
