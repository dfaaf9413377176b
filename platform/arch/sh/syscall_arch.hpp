#pragma once

// System calls on SuperH (SH-4).
//
// The kernel's SH-3/4 convention (the system-call interface comment of
// arch/sh/kernel/entry-common.S): `trapa` with the call number in r3 and the
// arguments in r4 to r7, then r0; the result comes back in r0, already in
// the form platform/syscall.hpp promises. The trap number is 0x10 plus the
// count of arguments, the general SH-3/4 system-call ABI that comment
// names. The kernel restores every register but r0 on the way out, so
// nothing else is clobbered. No constraint letter names these registers, so
// each value is pinned to its register by a register variable.

namespace platform::sys {

inline long call(long number)
{
    register long r3 asm("r3") = number;
    // Only an output: the system call writes it.
    register long r0 asm("r0");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile("trapa #0x10" : "=r"(r0) : "r"(r3) : "memory");
    return r0;
}

inline long call(long number, long a1)
{
    register long r3 asm("r3") = number;
    register long r4 asm("r4") = a1;
    // Only an output: the system call writes it.
    register long r0 asm("r0");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile("trapa #0x11" : "=r"(r0) : "r"(r3), "r"(r4) : "memory");
    return r0;
}

inline long call(long number, long a1, long a2)
{
    register long r3 asm("r3") = number;
    register long r4 asm("r4") = a1;
    register long r5 asm("r5") = a2;
    // Only an output: the system call writes it.
    register long r0 asm("r0");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile("trapa #0x12" : "=r"(r0) : "r"(r3), "r"(r4), "r"(r5) : "memory");
    return r0;
}

inline long call(long number, long a1, long a2, long a3)
{
    register long r3 asm("r3") = number;
    register long r4 asm("r4") = a1;
    register long r5 asm("r5") = a2;
    register long r6 asm("r6") = a3;
    // Only an output: the system call writes it.
    register long r0 asm("r0");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile("trapa #0x13" : "=r"(r0) : "r"(r3), "r"(r4), "r"(r5), "r"(r6) : "memory");
    return r0;
}

inline long call(long number, long a1, long a2, long a3, long a4)
{
    register long r3 asm("r3") = number;
    register long r4 asm("r4") = a1;
    register long r5 asm("r5") = a2;
    register long r6 asm("r6") = a3;
    register long r7 asm("r7") = a4;
    // Only an output: the system call writes it.
    register long r0 asm("r0");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile("trapa #0x14" : "=r"(r0) : "r"(r3), "r"(r4), "r"(r5), "r"(r6), "r"(r7) : "memory");
    return r0;
}

inline long call(long number, long a1, long a2, long a3, long a4, long a5)
{
    register long r3 asm("r3") = number;
    register long r4 asm("r4") = a1;
    register long r5 asm("r5") = a2;
    register long r6 asm("r6") = a3;
    register long r7 asm("r7") = a4;
    register long r0 asm("r0") = a5;
    asm volatile("trapa #0x15" : "+r"(r0) : "r"(r3), "r"(r4), "r"(r5), "r"(r6), "r"(r7) : "memory");
    return r0;
}

}  // namespace platform::sys
