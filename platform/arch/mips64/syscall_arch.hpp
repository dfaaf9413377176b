#pragma once

// System calls on mips64, n64 ABI.
//
// The kernel's n64 convention: `syscall` with the call number in v0 ($2) and
// the arguments in a0 to a4 ($4 to $8); the result comes back in v0, and a3
// ($7) says whether it failed. On failure v0 holds the positive errno value,
// so it is negated here, to give the negated errno that platform/syscall.hpp
// promises. The kernel may change at ($1), v1 ($3), the temporaries $10 to
// $15, $24 and $25, and hi and lo; it keeps the argument registers.
//
// The number is moved into v0 by the instruction just before `syscall`, from
// a register the call does not change: when the kernel restarts an
// interrupted call it may resume at that instruction, and v0 by then holds
// the first attempt's result.

namespace platform::sys {

inline long invoke(long number, long a1, long a2, long a3, long a4, long a5)
{
    // Only an output: the system call writes it.
    register long v0 asm("$2");  // NOLINT(cppcoreguidelines-init-variables)
    register long r4 asm("$4") = a1;
    register long r5 asm("$5") = a2;
    register long r6 asm("$6") = a3;
    register long r7 asm("$7") = a4;
    register long r8 asm("$8") = a5;
    asm volatile("move $2, %[number]\n\t"
                 "syscall"
                 : "=&r"(v0), "+r"(r7)
                 : [number] "r"(number), "r"(r4), "r"(r5), "r"(r6), "r"(r8)
                 : "$1", "$3", "$10", "$11", "$12", "$13", "$14", "$15", "$24", "$25", "hi", "lo",
                   "memory");
    return r7 != 0 ? -v0 : v0;
}

}  // namespace platform::sys

#include "platform/syscall_fill.hpp"
