#pragma once

// The call number of ppoll, as most architectures have it: __NR_ppoll. A
// 32-bit architecture whose kernel keeps only the calls that take 64-bit
// times has no __NR_ppoll (include/uapi/asm-generic/unistd.h defines it only
// with __ARCH_WANT_TIME32_SYSCALLS or 64-bit longs) and so has its own
// ppoll_arch.hpp in its folder, found first on the include path.

#include <asm/unistd.h>

namespace platform::sys {

inline constexpr long ppoll_call = __NR_ppoll;

}  // namespace platform::sys
