#pragma once

// init::sys::sigtimedwait_call: the number of rt_sigtimedwait that takes
// its timeout as a __kernel_timespec, two 64-bit fields (include/uapi/linux/
// time_types.h). Only the harness waits for signals, and so this is its
// own: the program never does.
//
// As most architectures have it: __NR_rt_sigtimedwait, where times are 64
// bits wide already (every 64-bit ABI, and x32, whose call is the 64-bit
// one: arch/x86/entry/syscalls/syscall_64.tbl, 523). On a 32-bit ABI that
// number is the call with 32-bit times, which a kernel without
// CONFIG_COMPAT_32BIT_TIME lacks (kernel/signal.c), and so time64/ has its
// own sigtimedwait_arch.hpp, found first on the include path.

#include <asm/unistd.h>

namespace init::sys {

inline constexpr long sigtimedwait_call = __NR_rt_sigtimedwait;

}  // namespace init::sys
