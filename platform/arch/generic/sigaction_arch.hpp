#pragma once

// rt_sigaction as most architectures take it: the signal, the new action,
// where to put the old one, and the size of the kernel's signal set
// (include/linux/syscalls.h). alpha takes a restorer after the size, which,
// with no handler installed, the kernel never uses; sparc64 takes one before
// it, and so has its own sigaction_arch.hpp in its folder, found first on the
// include path.

#include "platform/signal.hpp"
#include "platform/syscall.hpp"

#include <asm/unistd.h>

namespace platform::sys {

// Sets the action for `signal`, without asking for the old one. No handler is
// installed, so no restorer is needed. Returns the kernel's result.
inline long set_signal_action(int signal, kernel_sigaction const& action)
{
    return call(__NR_rt_sigaction, signal, reinterpret_cast<long>(&action), 0,
                sizeof(kernel_sigset));
}

}  // namespace platform::sys
