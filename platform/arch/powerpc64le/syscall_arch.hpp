#pragma once

// System calls on ppc64le.
//
// The kernel's 64-bit Power convention for `sc` (the kernel's
// Documentation/arch/powerpc/syscall64-abi.rst): the call number goes in r0
// and the arguments in r3 to r8; the result comes back in r3. Failure is not
// a negative result but a flag, cr0.SO, with r3 then holding the positive
// errno value, so the branch after `sc` negates r3 when the flag is set, to
// give the negated errno that platform/syscall.hpp promises. The call may
// change r0, r3 to r12, ctr, xer and cr0, as a function call may under the
// ELFv2 ABI; the argument registers are therefore outputs here too.

namespace platform::sys {

inline long invoke(long number, long a1, long a2, long a3, long a4, long a5)
{
    register long r0 asm("r0") = number;
    register long r3 asm("r3") = a1;
    register long r4 asm("r4") = a2;
    register long r5 asm("r5") = a3;
    register long r6 asm("r6") = a4;
    register long r7 asm("r7") = a5;
    asm volatile("sc\n\t"
                 "bns+ 1f\n\t"
                 "neg %1, %1\n"
                 "1:"
                 : "+r"(r0), "+r"(r3), "+r"(r4), "+r"(r5), "+r"(r6), "+r"(r7)
                 :
                 : "r8", "r9", "r10", "r11", "r12", "ctr", "xer", "cr0", "memory");
    return r3;
}

}  // namespace platform::sys

#include "platform/syscall_fill.hpp"
