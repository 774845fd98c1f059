#pragma once
// Ctrl+C (and a request to terminate) while zorvik-read polls: the flag
// turns true, the read under way is cancelled at its next wait, and the run
// ends as after its last round, its log complete. Standard C++ signals,
// which Windows' C runtime raises for Ctrl+C as POSIX systems do.

#include <atomic>

// Installs the handlers; the flag they set.
const std::atomic<bool>& CatchInterrupt();
