#pragma once

// System calls on x86-64, and on x32, its ABI with 32-bit pointers.
//
// The kernel's calling convention (x86-64 psABI, "AMD64 Linux Kernel
// Conventions"): the call number goes in rax and the arguments in rdi, rsi,
// rdx, r10, r8, r9. The `syscall` instruction returns the result in rax,
// already in the form platform/syscall.hpp promises, and overwrites rcx
// (with the return address) and r11 (with the saved rflags); the kernel
// preserves every other register. x32 makes its calls the same way, with
// its numbers marked by __X32_SYSCALL_BIT (asm/unistd_x32.h); its 32-bit
// values go in the registers zero-extended, as the kernel takes them.

namespace platform::sys {

inline long call(long number)
{
    long result = 0;
    asm volatile("syscall" : "=a"(result) : "a"(number) : "rcx", "r11", "memory");
    return result;
}

inline long call(long number, long a1)
{
    long result = 0;
    asm volatile("syscall" : "=a"(result) : "a"(number), "D"(a1) : "rcx", "r11", "memory");
    return result;
}

inline long call(long number, long a1, long a2)
{
    long result = 0;
    asm volatile("syscall" : "=a"(result) : "a"(number), "D"(a1), "S"(a2) : "rcx", "r11", "memory");
    return result;
}

inline long call(long number, long a1, long a2, long a3)
{
    long result = 0;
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
    long result = 0;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(a1), "S"(a2), "d"(a3), "r"(r10)
                 : "rcx", "r11", "memory");
    return result;
}

inline long call(long number, long a1, long a2, long a3, long a4, long a5)
{
    register long r10 asm("r10") = a4;
    register long r8 asm("r8") = a5;
    long result = 0;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(a1), "S"(a2), "d"(a3), "r"(r10), "r"(r8)
                 : "rcx", "r11", "memory");
    return result;
}

}  // namespace platform::sys
