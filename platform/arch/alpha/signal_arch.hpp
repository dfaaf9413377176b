#pragma once

// The kernel's signal structures on alpha. Its <asm/signal.h> still shows
// the older call's: 32 signals in a one-word sigset_t, and a struct
// sigaction with the mask before an int of flags. rt_sigaction takes the
// kernel's own: 64 signals, one 64-bit word (the size it checks is 8), and
// the struct of include/linux/signal_types.h without a restorer field, since
// alpha has no SA_RESTORER (the restorer is an argument of the call
// instead): handler, flags, mask.

#include "platform/signal_layouts.hpp"

namespace platform::sys {

using kernel_sigset = sigset_words<usual_signal_count>;
using kernel_sigaction = sigaction_without_restorer<kernel_sigset>;

}  // namespace platform::sys
