#pragma once

// The kernel's signal structures on hppa: 64 signals (_NSIG in the kernel's
// arch/parisc/include/asm/signal.h), two 32-bit words, and rt_sigaction's
// struct with no restorer, since parisc defines no SA_RESTORER: the kernel
// returns from a handler through a trampoline it writes on the stack.

#include "platform/signal_layouts.hpp"

namespace platform::sys {

using kernel_sigset = sigset_words<usual_signal_count>;
using kernel_sigaction = sigaction_without_restorer<kernel_sigset>;

}  // namespace platform::sys
