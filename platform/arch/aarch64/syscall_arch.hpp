#pragma once

// System calls on arm64, in either byte order.
//
// The kernel's AArch64 convention: `svc #0` with the call number in x8 and
// the arguments in x0 to x5; the result comes back in x0, already in the
// form platform/syscall.hpp promises, and every other register is
// preserved. No constraint letter names these registers, so each value is
// pinned to its register by a register variable.

namespace platform::sys {

inline long call(long number)
{
    register long x8 asm("x8") = number;
    // Only an output: the system call writes it.
    register long x0 asm("x0");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile("svc #0" : "=r"(x0) : "r"(x8) : "memory");
    return x0;
}

inline long call(long number, long a1)
{
    register long x8 asm("x8") = number;
    register long x0 asm("x0") = a1;
    asm volatile("svc #0" : "+r"(x0) : "r"(x8) : "memory");
    return x0;
}

inline long call(long number, long a1, long a2)
{
    register long x8 asm("x8") = number;
    register long x0 asm("x0") = a1;
    register long x1 asm("x1") = a2;
    asm volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1) : "memory");
    return x0;
}

inline long call(long number, long a1, long a2, long a3)
{
    register long x8 asm("x8") = number;
    register long x0 asm("x0") = a1;
    register long x1 asm("x1") = a2;
    register long x2 asm("x2") = a3;
    asm volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2) : "memory");
    return x0;
}

inline long call(long number, long a1, long a2, long a3, long a4)
{
    register long x8 asm("x8") = number;
    register long x0 asm("x0") = a1;
    register long x1 asm("x1") = a2;
    register long x2 asm("x2") = a3;
    register long x3 asm("x3") = a4;
    asm volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3) : "memory");
    return x0;
}

inline long call(long number, long a1, long a2, long a3, long a4, long a5)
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
