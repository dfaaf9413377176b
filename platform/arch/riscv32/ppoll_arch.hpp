#pragma once

// ppoll on riscv32. Its kernel has no ppoll with 32-bit times, only
// ppoll_time64, which takes the timeout as a 64-bit timespec
// (include/uapi/asm-generic/unistd.h: riscv32 wants no time32 calls). The
// program gives no timeout, so the width of a timespec does not matter, and
// the call is the same in every other way.

#include <asm/unistd.h>

namespace platform::sys {

inline constexpr long ppoll_call = __NR_ppoll_time64;

}  // namespace platform::sys
