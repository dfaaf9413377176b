#pragma once

// System calls on arm64.
//
// The kernel's AArch64 convention: `svc #0` with the call number in x8 and
// the arguments in x0 to x5; the result comes back in x0, and every other
// register is preserved. A result from -4095 to -1 is a negated errno value,
// as platform/syscall.hpp promises. No constraint letter names these
// registers, so each value is pinned to its register by a register variable.

namespace platform::sys {

inline long invoke(long number, long a1, long a2, long a3, long a4, long a5)
{
    register long x8 asm("x8") = number;
    register long x0 asm("x0") = a1;
    register long x1 asm("x1") = a2;
    register long x2 asm("x2") = a3;
    register long x3 asm("x3") = a4;
    register long x4 asm("x4") = a5;
    asm volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3), "r"(x4) : "memory");
    return x0;
}

}  // namespace platform::sys

#include "platform/syscall_fill.hpp"
