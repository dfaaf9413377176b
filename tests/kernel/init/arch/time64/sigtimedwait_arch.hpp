#pragma once

// rt_sigtimedwait for the harness on the 32-bit ABIs with calls of their
// own for 64-bit times: rt_sigtimedwait_time64, Linux 5.1's, which takes a
// __kernel_timespec and is in every kernel since, whatever
// CONFIG_COMPAT_32BIT_TIME says; the old __NR_rt_sigtimedwait takes 32-bit
// times and is there only with that option (kernel/signal.c). Every kernel
// the harness boots is 6.1 or newer, so it needs no fallback. The numbers,
// from the same headers as platform/arch/time64/ppoll_arch.hpp's: 421 on
// most (386, arm EABI, powerpc, hppa, m68k, sh, 32-bit SPARC, hexagon),
// 4421 on mips o32, 6421 on mips n32.

#include <asm/unistd.h>

namespace init::sys {

inline constexpr long sigtimedwait_call = __NR_rt_sigtimedwait_time64;

}  // namespace init::sys
