#include "Interrupt.h"

#include <csignal>

namespace {

// Lock-free, so that a signal handler may set it.
std::atomic<bool> interrupted = false;
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void Interrupted(int) { interrupted = true; }

} // namespace

const std::atomic<bool>& CatchInterrupt() {
    std::signal(SIGINT, Interrupted);
    std::signal(SIGTERM, Interrupted);
    return interrupted;
}
