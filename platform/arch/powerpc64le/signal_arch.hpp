#pragma once

// The kernel's signal structures on ppc64le
// (arch/powerpc/include/uapi/asm/signal.h, 64-bit): 64 signals in one 64-bit
// word, and rt_sigaction's struct with a restorer.

#include "platform/signal_layouts.hpp"

namespace platform::sys {

using kernel_sigset = sigset_words<1>;
using kernel_sigaction = sigaction_with_restorer<kernel_sigset>;

}  // namespace platform::sys
