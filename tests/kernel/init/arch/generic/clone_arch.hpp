#pragma once

// init::sys::clone_process(flags): a new process, as fork makes one, that
// shares nothing with its parent but what `flags` asks (CLONE_NEWPID, say)
// and reports its end with the signal in the flags' low byte (SIGCHLD). It
// returns 0 in the new process, the new process's pid in the parent, and a
// negated errno value where none could be made. Only the harness and its
// fixtures start processes, and so this is theirs, not the platform
// layer's: the program never does.
//
// clone as most architectures take it, the flags first (include/linux/
// syscalls.h, and kernel/fork.c for the orders CLONE_BACKWARDS and
// CLONE_BACKWARDS3 give the rest): with no new stack and no thread IDs or
// thread pointer to store, every other argument is zero, and the orders
// that differ past the flags give the same call. s390x takes the stack
// first and sparc64 returns to the child in its own way, and so each has
// its own clone_arch.hpp in its folder here, found first on the include
// path, as the platform layer's folders of the same names are
// (tests/kernel/fixtures.cmake).

#include "platform/syscall.hpp"

#include <asm/unistd.h>

namespace init::sys {

inline long clone_process(unsigned long flags)
{
    return platform::sys::call(__NR_clone, static_cast<long>(flags), 0, 0, 0, 0);
}

}  // namespace init::sys
