#pragma once

// The calls the program waits for room in: ppoll_call, and
// ppoll_fallback_call where the kernel answers ENOSYS to the first (it has
// no such call). Where the ABI has one ppoll, both are that one, and ENOSYS
// then ends the wait as any other failure does.
//
// As most architectures have it: __NR_ppoll alone. Every 64-bit ABI, and
// x32, has its times 64 bits wide already, and one ppoll
// (include/uapi/asm-generic/unistd.h has ppoll_time64 only where longs are
// 32 bits wide; arch/x86/entry/syscalls/syscall_64.tbl none for x32). A
// 32-bit ABI whose kernel has a ppoll for 64-bit times of its own has its
// own ppoll_arch.hpp, in platform/arch/time64 or its own folder, found
// first on the include path.

#include <asm/unistd.h>

namespace platform::sys {

inline constexpr long ppoll_call = __NR_ppoll;
inline constexpr long ppoll_fallback_call = ppoll_call;

}  // namespace platform::sys
