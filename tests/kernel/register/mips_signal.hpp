#pragma once

// What the MIPS register fixtures share: a handler for SIGUSR1, so that a
// kill of the process itself returns to it through the kernel's
// signal-delivery path, which restores every register from the frame it
// built, and not through the fast path of an ordinary call. The kernel
// returns from the handler through its own trampoline, in the vDSO, so no
// restorer is given.

#include "platform/signal.hpp"
#include "sigaction_arch.hpp"

#include <asm/signal.h>

namespace fixture {

inline void on_signal(int /*signal*/) {}

inline void catch_sigusr1()
{
    platform::sys::kernel_sigaction action{};
    action.handler = on_signal;
    platform::sys::set_signal_action(SIGUSR1, action);
}

}  // namespace fixture
