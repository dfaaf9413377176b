#pragma once

// The kernel's signal structures on RISC-V (the generic ones of
// include/uapi/asm-generic/signal.h, without SA_RESTORER): 64 signals in one
// 64-bit word on riscv64, two 32-bit ones on riscv32, and rt_sigaction's
// struct with no restorer field at all.

#include "platform/signal_layouts.hpp"

namespace platform::sys {

using kernel_sigset = sigset_words<usual_signal_count>;
using kernel_sigaction = sigaction_without_restorer<kernel_sigset>;

}  // namespace platform::sys
