#pragma once

// The kernel's signal structures for rt_sigaction on i386: 64 signals in two
// 32-bit words, and the struct in the order handler, flags, restorer, mask.
// The struct sigaction of <asm/signal.h> is not this one: it is the older
// sigaction call's, with a one-word mask before the flags.

namespace platform::sys {

struct kernel_sigset {
    unsigned long words[2];
};

struct kernel_sigaction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    kernel_sigset mask;
};

}  // namespace platform::sys
