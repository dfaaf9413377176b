#pragma once

// System calls on 32-bit ARM, EABI, in either byte order.
//
// The kernel's EABI convention: `svc #0` with the call number in r7 and the
// arguments in r0 to r6; the result comes back in r0, already in the form
// platform/syscall.hpp promises, and every other register is preserved. The
// code is built in ARM state, not Thumb: in Thumb-2, r7 is the frame
// pointer and cannot always be claimed for the call number. No constraint
// letter names these registers, so each value is pinned to its register by
// a register variable.

namespace platform::sys {

inline long call(long number)
{
    register long r7 asm("r7") = number;
    // Only an output: the system call writes it.
    register long r0 asm("r0");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile("svc #0" : "=r"(r0) : "r"(r7) : "memory");
    return r0;
}

inline long call(long number, long a1)
{
    register long r7 asm("r7") = number;
    register long r0 asm("r0") = a1;
    asm volatile("svc #0" : "+r"(r0) : "r"(r7) : "memory");
    return r0;
}

inline long call(long number, long a1, long a2)
{
    register long r7 asm("r7") = number;
    register long r0 asm("r0") = a1;
    register long r1 asm("r1") = a2;
    asm volatile("svc #0" : "+r"(r0) : "r"(r7), "r"(r1) : "memory");
    return r0;
}

inline long call(long number, long a1, long a2, long a3)
{
    register long r7 asm("r7") = number;
    register long r0 asm("r0") = a1;
    register long r1 asm("r1") = a2;
    register long r2 asm("r2") = a3;
    asm volatile("svc #0" : "+r"(r0) : "r"(r7), "r"(r1), "r"(r2) : "memory");
    return r0;
}

inline long call(long number, long a1, long a2, long a3, long a4)
{
    register long r7 asm("r7") = number;
    register long r0 asm("r0") = a1;
    register long r1 asm("r1") = a2;
    register long r2 asm("r2") = a3;
    register long r3 asm("r3") = a4;
    asm volatile("svc #0" : "+r"(r0) : "r"(r7), "r"(r1), "r"(r2), "r"(r3) : "memory");
    return r0;
}

inline long call(long number, long a1, long a2, long a3, long a4, long a5)
{
    register long r7 asm("r7") = number;
    register long r0 asm("r0") = a1;
    register long r1 asm("r1") = a2;
    register long r2 asm("r2") = a3;
    register long r3 asm("r3") = a4;
    register long r4 asm("r4") = a5;
    asm volatile("svc #0" : "+r"(r0) : "r"(r7), "r"(r1), "r"(r2), "r"(r3), "r"(r4) : "memory");
    return r0;
}

}  // namespace platform::sys
