#pragma once

// The registers a system call may change besides v0 and a3, in the n64 and
// n32 ABIs (arch/mips/kernel/scall64-n64.S and scall64-n32.S, which do not
// save them on the way in): at ($1), v1 ($3), the argument registers a6 and
// a7 ($10, $11), the temporaries $12 to $15, $24 and $25, and hi and lo.
// Linux 6.1 changes $12 to $14 on an ordinary call, and $1 and $10 to $15,
// $24, hi and lo on one that returns through the delivery of a signal. A
// macro, because an asm statement's clobber list takes only string
// literals.

// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): a clobber list, see above.
#define GREET_SYSCALL_CLOBBERS \
    "$1", "$3", "$10", "$11", "$12", "$13", "$14", "$15", "$24", "$25", "hi", "lo"
