#pragma once

// The kernel's signal structures where the architecture defines no
// SA_RESTORER: 64 signals, and rt_sigaction's struct of
// include/linux/signal_types.h without its restorer field: handler, flags,
// mask. The set is one 64-bit word or two 32-bit ones.
//
// - hexagon, loong64, riscv64 and riscv32 take the generic structures of
//   include/uapi/asm-generic/signal.h, which has no SA_RESTORER.
// - hppa: _NSIG is 64 in the kernel's arch/parisc/include/asm/signal.h, and
//   parisc has no SA_RESTORER: the kernel returns from a handler through a
//   trampoline it writes on the stack.
// - alpha: its <asm/signal.h> still shows the older call's structures, 32
//   signals in a one-word sigset_t and a struct sigaction with the mask
//   before an int of flags. rt_sigaction takes the kernel's own, 64 signals
//   in one word (the size it checks is 8); alpha has no SA_RESTORER, and
//   takes the restorer as an argument of the call instead.

#include "platform/signal_layouts.hpp"

namespace platform::sys {

using kernel_sigset = sigset_words<usual_signal_count>;
using kernel_sigaction = sigaction_without_restorer<kernel_sigset>;

}  // namespace platform::sys
