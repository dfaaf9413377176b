#pragma once

// The kernel's signal structures as most architectures have them: 64
// signals (_NSIG in include/uapi/asm-generic/signal.h, and in the headers of
// the architectures that keep their own), and rt_sigaction's struct with a
// restorer, as it is wherever the architecture defines SA_RESTORER
// (include/linux/signal_types.h). That includes m68k, whose kernel has
// SA_RESTORER though its UAPI <asm/signal.h> leaves it out. On i386, 32-bit
// ARM and m68k the struct sigaction of <asm/signal.h> is not this one: it
// is the older sigaction call's, with a one-word mask before the flags.

#include "platform/signal_layouts.hpp"

namespace platform::sys {

using kernel_sigset = sigset_words<usual_signal_count>;
using kernel_sigaction = sigaction_with_restorer<kernel_sigset>;

}  // namespace platform::sys
