#pragma once

// System calls on s390x.
//
// The kernel's s390x convention: `svc 0` with the call number in r1 and the
// arguments in r2 to r6; the result comes back in r2, and every other
// general register is preserved. A result from -4095 to -1 is a negated
// errno value, as platform/syscall.hpp promises. No constraint letter names
// these registers, so each value is pinned to its register by a register
// variable ("d", a general register other than r0).

namespace platform::sys {

inline long invoke(long number, long a1, long a2, long a3, long a4, long a5)
{
    register long r1 asm("r1") = number;
    register long r2 asm("r2") = a1;
    register long r3 asm("r3") = a2;
    register long r4 asm("r4") = a3;
    register long r5 asm("r5") = a4;
    register long r6 asm("r6") = a5;
    asm volatile("svc 0" : "+d"(r2) : "d"(r1), "d"(r3), "d"(r4), "d"(r5), "d"(r6) : "memory", "cc");
    return r2;
}

}  // namespace platform::sys

#include "platform/syscall_fill.hpp"
