#pragma once

// The shapes the kernel's signal structures take, for the architectures'
// signal_arch.hpp to pick from; each says which it uses and why.

namespace platform::sys {

inline constexpr unsigned bits_per_sigset_word = 8 * sizeof(unsigned long);

// _NSIG: 64 signals on every architecture but mips, which has 128.
inline constexpr unsigned usual_signal_count = 64;

// A set of `signals` signals as the kernel keeps it: unsigned long words,
// bit (signal - 1) for each signal. 64 signals need one word on a 64-bit
// architecture and two on a 32-bit one.
template <unsigned signals>
struct sigset_words {
    unsigned long words[signals / bits_per_sigset_word];
};

// rt_sigaction's struct where the architecture has SA_RESTORER: handler,
// flags, restorer, mask (the kernel's struct sigaction, in
// include/linux/signal_types.h).
template <class Set>
struct sigaction_with_restorer {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    Set mask;
};

// The same struct where the architecture has no SA_RESTORER: handler, flags,
// mask.
template <class Set>
struct sigaction_without_restorer {
    void (*handler)(int);
    unsigned long flags;
    Set mask;
};

}  // namespace platform::sys
