#pragma once

// System calls on Hexagon.
//
// The kernel's convention (arch/hexagon/kernel/traps.c, do_trap0):
// `trap0(#1)` with the call number in r6 and the arguments in r0 to r5; the
// result comes back in r0, already in the form platform/syscall.hpp
// promises. The kernel restores every other general register and the
// control registers on the way out (arch/hexagon/kernel/vm_entry.S), save
// one case: where a signal with no handler interrupted a call, do_signal
// (arch/hexagon/kernel/signal.c) makes it again, with r6 set to the call's
// own number, or, for a call that answered ERESTART_RESTARTBLOCK, to
// restart_syscall's, which r6 then still holds when the call comes back. r6
// is only an input here, so the compiler may take it to hold the call's
// number still; that holds for every call the program makes, since none
// answers ERESTART_RESTARTBLOCK (the sleeps with a timeout do: nanosleep,
// poll with one), and ppoll with no timeout answers ERESTARTNOHAND. No
// constraint letter names these registers, so each value is pinned to its
// register by a register variable.

namespace platform::sys {

inline long call(long number)
{
    register long r6 asm("r6") = number;
    // Only an output: the system call writes it.
    register long r0 asm("r0");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile("trap0(#1)" : "=r"(r0) : "r"(r6) : "memory");
    return r0;
}

inline long call(long number, long a1)
{
    register long r6 asm("r6") = number;
    register long r0 asm("r0") = a1;
    asm volatile("trap0(#1)" : "+r"(r0) : "r"(r6) : "memory");
    return r0;
}

inline long call(long number, long a1, long a2)
{
    register long r6 asm("r6") = number;
    register long r0 asm("r0") = a1;
    register long r1 asm("r1") = a2;
    asm volatile("trap0(#1)" : "+r"(r0) : "r"(r6), "r"(r1) : "memory");
    return r0;
}

inline long call(long number, long a1, long a2, long a3)
{
    register long r6 asm("r6") = number;
    register long r0 asm("r0") = a1;
    register long r1 asm("r1") = a2;
    register long r2 asm("r2") = a3;
    asm volatile("trap0(#1)" : "+r"(r0) : "r"(r6), "r"(r1), "r"(r2) : "memory");
    return r0;
}

inline long call(long number, long a1, long a2, long a3, long a4)
{
    register long r6 asm("r6") = number;
    register long r0 asm("r0") = a1;
    register long r1 asm("r1") = a2;
    register long r2 asm("r2") = a3;
    register long r3 asm("r3") = a4;
    asm volatile("trap0(#1)" : "+r"(r0) : "r"(r6), "r"(r1), "r"(r2), "r"(r3) : "memory");
    return r0;
}

inline long call(long number, long a1, long a2, long a3, long a4, long a5)
{
    register long r6 asm("r6") = number;
    register long r0 asm("r0") = a1;
    register long r1 asm("r1") = a2;
    register long r2 asm("r2") = a3;
    register long r3 asm("r3") = a4;
    register long r4 asm("r4") = a5;
    asm volatile("trap0(#1)" : "+r"(r0) : "r"(r6), "r"(r1), "r"(r2), "r"(r3), "r"(r4) : "memory");
    return r0;
}

}  // namespace platform::sys
