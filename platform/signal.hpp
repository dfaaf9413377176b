#pragma once

// The kernel's own signal structures, as rt_sigaction and rt_sigprocmask
// take them: platform::sys::kernel_sigset, an array of unsigned long words
// with bit (signal - 1) standing for each signal, and
// platform::sys::kernel_sigaction, whose field order differs between
// architectures. A C library's sigaction and sigset_t are not these, and on
// some architectures (i386, arm) neither is the struct sigaction of
// <asm/signal.h>, which is the older call's. signal_arch.hpp holds them:
// platform/arch/generic has the shape most architectures share, and an
// architecture whose kernel differs has its own in its folder, found first
// on the include path.

#include "signal_arch.hpp"

namespace platform::sys {

// The set holding `signal` alone.
constexpr kernel_sigset sigset_of(int signal)
{
    kernel_sigset set{};
    unsigned const bit = static_cast<unsigned>(signal - 1);
    set.words[bit / bits_per_sigset_word] = 1UL << (bit % bits_per_sigset_word);
    return set;
}

}  // namespace platform::sys
