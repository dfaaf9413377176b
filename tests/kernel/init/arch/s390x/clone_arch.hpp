#pragma once

// clone on s390x takes the new stack first and the flags second
// (CLONE_BACKWARDS2 in the kernel's kernel/fork.c); otherwise as the generic
// clone_process (generic/clone_arch.hpp), whose contract this
// keeps.

#include "platform/syscall.hpp"

#include <asm/unistd.h>

namespace init::sys {

inline long clone_process(unsigned long flags)
{
    return platform::sys::call(__NR_clone, 0, static_cast<long>(flags), 0, 0, 0);
}

}  // namespace init::sys
