#pragma once

// ppoll on riscv32 (the contract is generic/ppoll_arch.hpp's):
// ppoll_time64 (414) alone. Its kernel has no ppoll with 32-bit times at all
// (include/uapi/asm-generic/unistd.h defines __NR_ppoll only with
// __ARCH_WANT_TIME32_SYSCALLS or 64-bit longs, and riscv32 asks for no
// time32 calls), so where platform/arch/time64 falls back on the old call,
// riscv32 has none.

#include <asm/unistd.h>

namespace platform::sys {

inline constexpr long ppoll_call = __NR_ppoll_time64;
inline constexpr long ppoll_fallback_call = ppoll_call;

}  // namespace platform::sys
