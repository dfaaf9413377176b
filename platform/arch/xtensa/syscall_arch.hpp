#pragma once

// System calls on Xtensa.
//
// The kernel's convention (arch/xtensa/include/asm/syscall.h, and the
// system-call entry of arch/xtensa/kernel/entry.S): `syscall` with the call
// number in a2 and the arguments in a6, a3, a4, a5, a8 and a9, in that
// order; the result comes back in a2, in the place of the number, already in
// the form platform/syscall.hpp promises. The kernel saves every register on
// the way in and restores all but a2 on the way out, so nothing else is
// clobbered. No constraint letter names these registers, so each value is
// pinned to its register by a register variable.

namespace platform::sys {

inline long call(long number)
{
    register long a2_ asm("a2") = number;
    asm volatile("syscall" : "+r"(a2_) : : "memory");
    return a2_;
}

inline long call(long number, long a1)
{
    register long a2_ asm("a2") = number;
    register long a6_ asm("a6") = a1;
    asm volatile("syscall" : "+r"(a2_) : "r"(a6_) : "memory");
    return a2_;
}

inline long call(long number, long a1, long a2)
{
    register long a2_ asm("a2") = number;
    register long a6_ asm("a6") = a1;
    register long a3_ asm("a3") = a2;
    asm volatile("syscall" : "+r"(a2_) : "r"(a6_), "r"(a3_) : "memory");
    return a2_;
}

inline long call(long number, long a1, long a2, long a3)
{
    register long a2_ asm("a2") = number;
    register long a6_ asm("a6") = a1;
    register long a3_ asm("a3") = a2;
    register long a4_ asm("a4") = a3;
    asm volatile("syscall" : "+r"(a2_) : "r"(a6_), "r"(a3_), "r"(a4_) : "memory");
    return a2_;
}

inline long call(long number, long a1, long a2, long a3, long a4)
{
    register long a2_ asm("a2") = number;
    register long a6_ asm("a6") = a1;
    register long a3_ asm("a3") = a2;
    register long a4_ asm("a4") = a3;
    register long a5_ asm("a5") = a4;
    asm volatile("syscall" : "+r"(a2_) : "r"(a6_), "r"(a3_), "r"(a4_), "r"(a5_) : "memory");
    return a2_;
}

inline long call(long number, long a1, long a2, long a3, long a4, long a5)
{
    register long a2_ asm("a2") = number;
    register long a6_ asm("a6") = a1;
    register long a3_ asm("a3") = a2;
    register long a4_ asm("a4") = a3;
    register long a5_ asm("a5") = a4;
    register long a8_ asm("a8") = a5;
    asm volatile("syscall"
                 : "+r"(a2_)
                 : "r"(a6_), "r"(a3_), "r"(a4_), "r"(a5_), "r"(a8_)
                 : "memory");
    return a2_;
}

}  // namespace platform::sys
