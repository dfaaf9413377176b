#pragma once

// System calls on m68k.
//
// The kernel's m68k convention: `trap #0` with the call number in d0 and the
// arguments in d1 to d5; the result comes back in d0, already in the form
// platform/syscall.hpp promises. The kernel saves every register on entry
// and restores all but d0 on the way out (arch/m68k/kernel/entry.S, the
// SAVE_ALL_SYS and RESTORE_ALL macros), so nothing else is clobbered. No
// constraint letter names a single data register, so each value is pinned
// to its register by a register variable, with "d", any data register, as
// its constraint.

namespace platform::sys {

inline long call(long number)
{
    register long d0 asm("d0") = number;
    asm volatile("trap #0" : "+d"(d0) : : "memory");
    return d0;
}

inline long call(long number, long a1)
{
    register long d0 asm("d0") = number;
    register long d1 asm("d1") = a1;
    asm volatile("trap #0" : "+d"(d0) : "d"(d1) : "memory");
    return d0;
}

inline long call(long number, long a1, long a2)
{
    register long d0 asm("d0") = number;
    register long d1 asm("d1") = a1;
    register long d2 asm("d2") = a2;
    asm volatile("trap #0" : "+d"(d0) : "d"(d1), "d"(d2) : "memory");
    return d0;
}

inline long call(long number, long a1, long a2, long a3)
{
    register long d0 asm("d0") = number;
    register long d1 asm("d1") = a1;
    register long d2 asm("d2") = a2;
    register long d3 asm("d3") = a3;
    asm volatile("trap #0" : "+d"(d0) : "d"(d1), "d"(d2), "d"(d3) : "memory");
    return d0;
}

inline long call(long number, long a1, long a2, long a3, long a4)
{
    register long d0 asm("d0") = number;
    register long d1 asm("d1") = a1;
    register long d2 asm("d2") = a2;
    register long d3 asm("d3") = a3;
    register long d4 asm("d4") = a4;
    asm volatile("trap #0" : "+d"(d0) : "d"(d1), "d"(d2), "d"(d3), "d"(d4) : "memory");
    return d0;
}

inline long call(long number, long a1, long a2, long a3, long a4, long a5)
{
    register long d0 asm("d0") = number;
    register long d1 asm("d1") = a1;
    register long d2 asm("d2") = a2;
    register long d3 asm("d3") = a3;
    register long d4 asm("d4") = a4;
    register long d5 asm("d5") = a5;
    asm volatile("trap #0" : "+d"(d0) : "d"(d1), "d"(d2), "d"(d3), "d"(d4), "d"(d5) : "memory");
    return d0;
}

}  // namespace platform::sys
