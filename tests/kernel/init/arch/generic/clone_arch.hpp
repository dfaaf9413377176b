#pragma once

// platform::sys::clone_process(flags): a new process, as fork makes one, that
// shares nothing with its parent but what `flags` asks (CLONE_NEWPID, say)
// and reports its end with the signal in the flags' low byte (SIGCHLD). It
// returns 0 in the new process, the new process's pid in the parent, and a
// negated errno value where none could be made. Only the real-kernel test
// harness (tests/kernel/init) starts processes; the program never does.
//
// clone as most architectures take it, the flags first (include/linux/
// syscalls.h, and kernel/fork.c for the orders CLONE_BACKWARDS and
// CLONE_BACKWARDS3 give the rest): with no new stack and no thread IDs or
// thread pointer to store, every other argument is zero, and the orders
// that differ past the flags give the same call. s390x takes the stack
// first and sparc64 returns to the child in its own way, and so each has
// its own clone_arch.hpp in its folder, found first on the include path.

#include "platform/syscall.hpp"

#include <asm/unistd.h>

namespace platform::sys {

inline long clone_process(unsigned long flags)
{
    return call(__NR_clone, static_cast<long>(flags), 0, 0, 0, 0);
}

}  // namespace platform::sys
