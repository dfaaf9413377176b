#pragma once

// init::sys::wait_for_child(pid, status, options): what wait4 answers
// for the child `pid`, without its resource usage: the pid, with `status`
// set as wait4 sets it (kernel/exit.c: the exit status in the second byte,
// a signal that ended the process in the low seven bits, or 0x7f there and
// the signal above it for one that stopped it), where the child has news
// that `options` asks for (WUNTRACED: a stop too, besides its end); 0 where
// WNOHANG finds none; or a negated errno value. Only the harness waits for
// processes, and so this is its own: the program never does.
//
// As most architectures have it: wait4 itself. An ABI whose kernel has no
// wait4 has its own wait_arch.hpp in its folder, found first on the include
// path.

#include "platform/syscall.hpp"

#include <asm/unistd.h>

namespace init::sys {

inline long wait_for_child(long pid, int* status, long options)
{
    return platform::sys::call(__NR_wait4, pid, reinterpret_cast<long>(status), options, 0);
}

}  // namespace init::sys
