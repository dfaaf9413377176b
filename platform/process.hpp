#pragma once

#include "platform/syscall.hpp"
#include "trap_arch.hpp"

#include <asm/unistd.h>

namespace platform {

// Ends the whole process with `status`. exit_group, unlike exit, ends every
// thread; it never returns, unless a sandbox refuses it. The process has one
// thread, so exit, which ends the calling thread, is the fallback; if that
// is refused too, a trap instruction stops the process, with a signal the
// kernel delivers even when it is blocked or ignored, rather than let it run
// on past the end of the program.
[[noreturn]] inline void exit_process(int status)
{
    sys::call(__NR_exit_group, status);
    sys::call(__NR_exit, status);
    GREET_TRAP();
}

}  // namespace platform
