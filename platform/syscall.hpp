#pragma once

// Raw Linux system calls on x86-64, for code that links no C library.
//
// Kernel calling convention (x86-64 psABI, appendix A.2): the call number goes
// in rax and the arguments in rdi, rsi, rdx, r10, r8, r9. The `syscall`
// instruction returns the result in rax and overwrites rcx (with the return
// address) and r11 (with the saved rflags); the kernel preserves every other
// register. A result from -4095 to -1 is a negated errno value. The calls used
// here return counts or zero on success, so any negative result is an error.
//
// Every call clobbers "memory": the kernel may read or write what the
// arguments point to, so the compiler must not keep such memory in registers
// across the call or drop stores it cannot see being read.

namespace platform::sys {

inline long call(long number)
{
    long result;
    asm volatile("syscall" : "=a"(result) : "a"(number) : "rcx", "r11", "memory");
    return result;
}

inline long call(long number, long a1)
{
    long result;
    asm volatile("syscall" : "=a"(result) : "a"(number), "D"(a1) : "rcx", "r11", "memory");
    return result;
}

inline long call(long number, long a1, long a2)
{
    long result;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(a1), "S"(a2)
                 : "rcx", "r11", "memory");
    return result;
}

inline long call(long number, long a1, long a2, long a3)
{
    long result;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(a1), "S"(a2), "d"(a3)
                 : "rcx", "r11", "memory");
    return result;
}

inline long call(long number, long a1, long a2, long a3, long a4)
{
    // The fourth argument travels in r10, not rcx as in a function call:
    // `syscall` itself overwrites rcx. No constraint letter names r10, so the
    // variable is pinned to it.
    register long r10 asm("r10") = a4;
    long result;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(a1), "S"(a2), "d"(a3), "r"(r10)
                 : "rcx", "r11", "memory");
    return result;
}

}  // namespace platform::sys
