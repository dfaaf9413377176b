#pragma once

// GREET_TRAP(): the instruction that stops the process when nothing else
// could end it. By default the compiler's own trap, which on most
// architectures is an instruction the processor refuses (ud2 on x86, brk on
// arm64, ebreak on riscv64), so the kernel sends a signal it delivers even
// when it is blocked or ignored. An architecture for which GCC has no such
// instruction, and calls abort() instead, has its own trap_arch.hpp in its
// folder, found first on the include path.
//
// A macro, not an inline function: GCC takes a function whose body is only
// __builtin_trap for a cold one, and then moves every function that ends in
// it (start_process among them) to .text.unlikely, which reorders the code
// of every platform for nothing.

#define GREET_TRAP() __builtin_trap()  // NOLINT(cppcoreguidelines-macro-usage): see above
