#pragma once

// ppoll on the 32-bit ABIs whose kernels have two (the contract is generic/
// ppoll_arch.hpp's): ppoll_time64 first, then the old ppoll, for a kernel
// that answers ENOSYS to the first.
//
// __NR_ppoll on these ABIs is the call with a 32-bit timespec, which a
// kernel has only with CONFIG_COMPAT_32BIT_TIME (fs/select.c:
// sys_ppoll_time32, and compat_sys_ppoll_time32 for a 32-bit program on a
// 64-bit kernel), and which a kernel built to be safe past 2038 leaves out.
// ppoll_time64, Linux 5.1's, is in every kernel since, whatever that option
// says. The program gives no timeout, so the two take the same arguments and
// wait the same way; only a kernel older than 5.1 lacks the first and needs
// the second. The numbers, from the kernel's headers for each ABI (Debian
// 12's linux-libc-dev 6.1 cross packages; xtensa's and hexagon's in their
// own folders):
//
//   ABI (header)                                ppoll_time64   ppoll
//   386 (asm/unistd_32.h)                       414            309
//   arm EABI (asm/unistd-eabi.h)                414            336
//   mips o32 (asm/unistd_o32.h)                 4414           4302
//   mips n32 (asm/unistd_n32.h)                 6414           6265
//   powerpc 32-bit (asm/unistd_32.h)            414            281
//   hppa (asm/unistd_32.h)                      414            274
//   m68k (asm/unistd_32.h)                      414            302
//   sh (asm/unistd_32.h)                        414            309
//   sparc 32-bit, V8 and V8+ (asm/unistd_32.h)  414            298
//   hexagon (asm-generic/unistd.h, with
//     __ARCH_WANT_TIME32_SYSCALLS)              414            73
//   xtensa (its syscall.tbl)                    414            273

#include <asm/unistd.h>

namespace platform::sys {

inline constexpr long ppoll_call = __NR_ppoll_time64;
inline constexpr long ppoll_fallback_call = __NR_ppoll;

}  // namespace platform::sys
