#pragma once

// The kernel's signal structures on riscv64 (the generic ones of
// include/uapi/asm-generic/signal.h, without SA_RESTORER): 64 signals in one
// 64-bit word, and rt_sigaction's struct in the order handler, flags, mask,
// with no restorer field at all.

namespace platform::sys {

struct kernel_sigset {
    unsigned long words[1];
};

struct kernel_sigaction {
    void (*handler)(int);
    unsigned long flags;
    kernel_sigset mask;
};

}  // namespace platform::sys
