#pragma once

// The kernel's signal structures on MIPS, the same for o32, n32 and n64
// (arch/mips/include/uapi/asm/signal.h): 128 signals, so the set is 16
// bytes whether an unsigned long has 32 bits or 64, and rt_sigaction's
// struct in an order of its own: the flags first, a 32-bit field, then
// handler and mask; there is no restorer. SIG_UNBLOCK is 2 here, not 1; it
// comes from the same header.

#include "platform/signal_layouts.hpp"

namespace platform::sys {

inline constexpr unsigned mips_signal_count = 128;
using kernel_sigset = sigset_words<mips_signal_count>;

struct kernel_sigaction {
    unsigned int flags;
    void (*handler)(int);
    kernel_sigset mask;
};

}  // namespace platform::sys
