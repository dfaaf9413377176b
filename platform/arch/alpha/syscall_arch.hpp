#pragma once

// System calls on alpha.
//
// The kernel's convention (syscall(2), "Architecture calling conventions"):
// the PALcode call `callsys` with the call number in v0 ($0) and the
// arguments in a0 to a5 ($16 to $21); the result comes back in v0. Failure
// is not a negative result but a flag, a3 ($19), nonzero on failure, with v0
// then holding the positive errno value, which platform/syscall_flag.hpp's
// flagged_result negates.
//
// The call may change what a function call may under the Alpha calling
// standard ("Register Usage Conventions"): the temporaries $1 to $8 and $22
// to $25, every argument register $16 to $21 (a3 carries the flag, a4 ($20)
// the second result of getxpid, the getpid of alpha, and of the others that
// have one), the procedure value $27 and the assembler temporary $28. The
// saved registers $9 to $15, the return address, gp and sp come back as
// they went in. An argument register that a call does not load is in its
// clobber list; one that it loads is an operand it both reads and writes.

#include "platform/syscall_flag.hpp"

namespace platform::sys {

// The clobbers every call shares, besides the argument registers it does
// not load: the temporaries, the procedure value, the assembler temporary
// and memory. A macro, because an asm statement's clobber list takes only
// string literals.
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): see above.
#define GREET_SYSCALL_CLOBBERS                                                                \
    "$1", "$2", "$3", "$4", "$5", "$6", "$7", "$8", "$22", "$23", "$24", "$25", "$27", "$28", \
        "memory"

inline long call(long number)
{
    register long r0 asm("$0") = number;
    // Only an output: the system call writes it.
    register long r19 asm("$19");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile("callsys"
                 : "+r"(r0), "=r"(r19)
                 :
                 : "$16", "$17", "$18", "$20", "$21", GREET_SYSCALL_CLOBBERS);
    return flagged_result(r0, r19);
}

inline long call(long number, long a1)
{
    register long r0 asm("$0") = number;
    register long r16 asm("$16") = a1;
    // Only an output: the system call writes it.
    register long r19 asm("$19");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile("callsys"
                 : "+r"(r0), "+r"(r16), "=r"(r19)
                 :
                 : "$17", "$18", "$20", "$21", GREET_SYSCALL_CLOBBERS);
    return flagged_result(r0, r19);
}

inline long call(long number, long a1, long a2)
{
    register long r0 asm("$0") = number;
    register long r16 asm("$16") = a1;
    register long r17 asm("$17") = a2;
    // Only an output: the system call writes it.
    register long r19 asm("$19");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile("callsys"
                 : "+r"(r0), "+r"(r16), "+r"(r17), "=r"(r19)
                 :
                 : "$18", "$20", "$21", GREET_SYSCALL_CLOBBERS);
    return flagged_result(r0, r19);
}

inline long call(long number, long a1, long a2, long a3)
{
    register long r0 asm("$0") = number;
    register long r16 asm("$16") = a1;
    register long r17 asm("$17") = a2;
    register long r18 asm("$18") = a3;
    // Only an output: the system call writes it.
    register long r19 asm("$19");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile("callsys"
                 : "+r"(r0), "+r"(r16), "+r"(r17), "+r"(r18), "=r"(r19)
                 :
                 : "$20", "$21", GREET_SYSCALL_CLOBBERS);
    return flagged_result(r0, r19);
}

inline long call(long number, long a1, long a2, long a3, long a4)
{
    register long r0 asm("$0") = number;
    register long r16 asm("$16") = a1;
    register long r17 asm("$17") = a2;
    register long r18 asm("$18") = a3;
    register long r19 asm("$19") = a4;
    asm volatile("callsys"
                 : "+r"(r0), "+r"(r16), "+r"(r17), "+r"(r18), "+r"(r19)
                 :
                 : "$20", "$21", GREET_SYSCALL_CLOBBERS);
    return flagged_result(r0, r19);
}

inline long call(long number, long a1, long a2, long a3, long a4, long a5)
{
    register long r0 asm("$0") = number;
    register long r16 asm("$16") = a1;
    register long r17 asm("$17") = a2;
    register long r18 asm("$18") = a3;
    register long r19 asm("$19") = a4;
    register long r20 asm("$20") = a5;
    asm volatile("callsys"
                 : "+r"(r0), "+r"(r16), "+r"(r17), "+r"(r18), "+r"(r19), "+r"(r20)
                 :
                 : "$21", GREET_SYSCALL_CLOBBERS);
    return flagged_result(r0, r19);
}

#undef GREET_SYSCALL_CLOBBERS

}  // namespace platform::sys
