#pragma once

#include "platform/syscall.hpp"

#include <asm/unistd.h>

namespace platform {

// Ends the whole process with `status`. exit_group, unlike exit, ends every
// thread; it never returns.
[[noreturn]] inline void exit_process(int status)
{
    sys::call(__NR_exit_group, status);
    __builtin_unreachable();
}

}  // namespace platform
