#pragma once

// The kernel's signal structures on x86-64 (arch/x86/include/uapi/asm/signal.h):
// 64 signals in one 64-bit word, and rt_sigaction's struct in the order
// handler, flags, restorer, mask.

namespace platform::sys {

struct kernel_sigset {
    unsigned long words[1];
};

struct kernel_sigaction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    kernel_sigset mask;
};

}  // namespace platform::sys
