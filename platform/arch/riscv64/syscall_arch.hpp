#pragma once

// System calls on RISC-V, riscv64 and riscv32 alike.
//
// The kernel's RISC-V convention: `ecall` with the call number in a7 and the
// arguments in a0 to a5; the result comes back in a0, already in the form
// platform/syscall.hpp promises. The kernel restores every other register on
// the way out (arch/riscv/kernel/entry.S saves all 31), save one case: a
// call that answers ERESTART_RESTARTBLOCK where a signal with no handler
// interrupted it is made again as restart_syscall, whose number the kernel
// puts in a7 (arch/riscv/kernel/signal.c, do_signal), and a7 comes back
// holding that number. a7 is only an input here, so the compiler may take
// it to hold the call's number still; that holds for every call the
// program and the real-kernel harness make, since none answers
// ERESTART_RESTARTBLOCK (the sleeps with a timeout do: nanosleep, poll with
// one). ppoll with no timeout answers ERESTARTNOHAND, and the kernel goes
// back to the ecall with a7 as it was. No constraint letter names these
// registers, so each value is pinned to its register by a register
// variable.

namespace platform::sys {

inline long call(long number)
{
    register long a7_ asm("a7") = number;
    // Only an output: the system call writes it.
    register long a0_ asm("a0");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile("ecall" : "=r"(a0_) : "r"(a7_) : "memory");
    return a0_;
}

inline long call(long number, long a1)
{
    register long a7_ asm("a7") = number;
    register long a0_ asm("a0") = a1;
    asm volatile("ecall" : "+r"(a0_) : "r"(a7_) : "memory");
    return a0_;
}

inline long call(long number, long a1, long a2)
{
    register long a7_ asm("a7") = number;
    register long a0_ asm("a0") = a1;
    register long a1_ asm("a1") = a2;
    asm volatile("ecall" : "+r"(a0_) : "r"(a7_), "r"(a1_) : "memory");
    return a0_;
}

inline long call(long number, long a1, long a2, long a3)
{
    register long a7_ asm("a7") = number;
    register long a0_ asm("a0") = a1;
    register long a1_ asm("a1") = a2;
    register long a2_ asm("a2") = a3;
    asm volatile("ecall" : "+r"(a0_) : "r"(a7_), "r"(a1_), "r"(a2_) : "memory");
    return a0_;
}

inline long call(long number, long a1, long a2, long a3, long a4)
{
    register long a7_ asm("a7") = number;
    register long a0_ asm("a0") = a1;
    register long a1_ asm("a1") = a2;
    register long a2_ asm("a2") = a3;
    register long a3_ asm("a3") = a4;
    asm volatile("ecall" : "+r"(a0_) : "r"(a7_), "r"(a1_), "r"(a2_), "r"(a3_) : "memory");
    return a0_;
}

inline long call(long number, long a1, long a2, long a3, long a4, long a5)
{
    register long a7_ asm("a7") = number;
    register long a0_ asm("a0") = a1;
    register long a1_ asm("a1") = a2;
    register long a2_ asm("a2") = a3;
    register long a3_ asm("a3") = a4;
    register long a4_ asm("a4") = a5;
    asm volatile("ecall" : "+r"(a0_) : "r"(a7_), "r"(a1_), "r"(a2_), "r"(a3_), "r"(a4_) : "memory");
    return a0_;
}

}  // namespace platform::sys
