#pragma once

// The registers a system call may change besides v0 and a3, in the n64 and
// n32 ABIs (arch/mips/kernel/scall64-n64.S and scall64-n32.S): at ($1), v1
// ($3), the temporaries $10 to $15, $24 and $25, and hi and lo. A macro,
// because an asm statement's clobber list takes only string literals.

// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): a clobber list, see above.
#define PLATFORM_SYSCALL_CLOBBERS \
    "$1", "$3", "$10", "$11", "$12", "$13", "$14", "$15", "$24", "$25", "hi", "lo"
