#pragma once

namespace tarvo {

/// The system's number of the running process. No two processes running at
/// the same time share it, so it names a process's scratch files.
unsigned long CurrentProcessId();

}  // namespace tarvo
