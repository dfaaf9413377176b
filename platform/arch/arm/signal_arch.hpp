#pragma once

// The kernel's signal structures for rt_sigaction on 32-bit ARM: 64 signals
// in two 32-bit words, and the struct with a restorer. The struct sigaction of
// <asm/signal.h> is not this one: it is the older sigaction call's, with a
// one-word mask before the flags.

#include "platform/signal_layouts.hpp"

namespace platform::sys {

using kernel_sigset = sigset_words<2>;
using kernel_sigaction = sigaction_with_restorer<kernel_sigset>;

}  // namespace platform::sys
