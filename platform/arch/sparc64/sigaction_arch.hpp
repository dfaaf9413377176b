#pragma once

// rt_sigaction on SPARC takes a restorer as its fourth argument, before the
// size of the signal set, which comes fifth (the kernel's
// arch/sparc/kernel/sys_sparc_64.c, and for 32-bit SPARC sys_sparc_32.c and,
// under a 64-bit kernel, sys_sparc32.c); in the usual order the size lands where
// the restorer goes, and the kernel refuses the call with EINVAL. The struct
// keeps a restorer field too, which the kernel does not use.

#include "platform/signal.hpp"
#include "platform/syscall.hpp"

#include <asm/unistd.h>

namespace platform::sys {

// Sets the action for `signal`, without asking for the old one. No handler is
// installed, so no restorer is given. Returns the kernel's result.
inline long set_signal_action(int signal, kernel_sigaction const& action)
{
    return call(__NR_rt_sigaction, signal, reinterpret_cast<long>(&action), 0, 0,
                sizeof(kernel_sigset));
}

}  // namespace platform::sys
