#pragma once

// The registers a system call may change besides v0 and a3 on release 6, n64
// ABI: those of release 2 (platform/arch/mips64/syscall_clobbers.hpp) less hi
// and lo, which release 6 does not have. Its multiply and divide
// instructions write general registers, and GCC refuses hi and lo in a
// clobber list.

// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): a clobber list, see above.
#define GREET_SYSCALL_CLOBBERS "$1", "$3", "$10", "$11", "$12", "$13", "$14", "$15", "$24", "$25"
