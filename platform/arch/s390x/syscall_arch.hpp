#pragma once

// System calls on s390x.
//
// The kernel's s390x convention: `svc 0` with the call number in r1 and the
// arguments in r2 to r6; the result comes back in r2, already in the form
// platform/syscall.hpp promises, and every other general register is
// preserved; the condition code may change. No constraint letter names
// these registers, so each value is pinned to its register by a register
// variable, with "d", any general register, as its constraint.

namespace platform::sys {

inline long call(long number)
{
    register long r1 asm("r1") = number;
    // Only an output: the system call writes it.
    register long r2 asm("r2");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile("svc 0" : "=d"(r2) : "d"(r1) : "memory", "cc");
    return r2;
}

inline long call(long number, long a1)
{
    register long r1 asm("r1") = number;
    register long r2 asm("r2") = a1;
    asm volatile("svc 0" : "+d"(r2) : "d"(r1) : "memory", "cc");
    return r2;
}

inline long call(long number, long a1, long a2)
{
    register long r1 asm("r1") = number;
    register long r2 asm("r2") = a1;
    register long r3 asm("r3") = a2;
    asm volatile("svc 0" : "+d"(r2) : "d"(r1), "d"(r3) : "memory", "cc");
    return r2;
}

inline long call(long number, long a1, long a2, long a3)
{
    register long r1 asm("r1") = number;
    register long r2 asm("r2") = a1;
    register long r3 asm("r3") = a2;
    register long r4 asm("r4") = a3;
    asm volatile("svc 0" : "+d"(r2) : "d"(r1), "d"(r3), "d"(r4) : "memory", "cc");
    return r2;
}

inline long call(long number, long a1, long a2, long a3, long a4)
{
    register long r1 asm("r1") = number;
    register long r2 asm("r2") = a1;
    register long r3 asm("r3") = a2;
    register long r4 asm("r4") = a3;
    register long r5 asm("r5") = a4;
    asm volatile("svc 0" : "+d"(r2) : "d"(r1), "d"(r3), "d"(r4), "d"(r5) : "memory", "cc");
    return r2;
}

inline long call(long number, long a1, long a2, long a3, long a4, long a5)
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
