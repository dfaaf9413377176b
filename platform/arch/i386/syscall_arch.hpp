#pragma once

// System calls on i386.
//
// The kernel's i386 convention, through `int $0x80` (which every i386
// processor has, unlike sysenter): the call number goes in eax and the
// arguments in ebx, ecx, edx, esi, edi, ebp; the result comes back in eax,
// already in the form platform/syscall.hpp promises, and the kernel saves
// and restores every other register. ebx is free to name here because the
// code is not position-independent, so it does not hold the GOT pointer
// (i386 psABI, "Coding Examples").

namespace platform::sys {

inline long call(long number)
{
    long result = 0;
    asm volatile("int $0x80" : "=a"(result) : "a"(number) : "memory");
    return result;
}

inline long call(long number, long a1)
{
    long result = 0;
    asm volatile("int $0x80" : "=a"(result) : "a"(number), "b"(a1) : "memory");
    return result;
}

inline long call(long number, long a1, long a2)
{
    long result = 0;
    asm volatile("int $0x80" : "=a"(result) : "a"(number), "b"(a1), "c"(a2) : "memory");
    return result;
}

inline long call(long number, long a1, long a2, long a3)
{
    long result = 0;
    asm volatile("int $0x80" : "=a"(result) : "a"(number), "b"(a1), "c"(a2), "d"(a3) : "memory");
    return result;
}

inline long call(long number, long a1, long a2, long a3, long a4)
{
    long result = 0;
    asm volatile("int $0x80"
                 : "=a"(result)
                 : "a"(number), "b"(a1), "c"(a2), "d"(a3), "S"(a4)
                 : "memory");
    return result;
}

inline long call(long number, long a1, long a2, long a3, long a4, long a5)
{
    long result = 0;
    asm volatile("int $0x80"
                 : "=a"(result)
                 : "a"(number), "b"(a1), "c"(a2), "d"(a3), "S"(a4), "D"(a5)
                 : "memory");
    return result;
}

}  // namespace platform::sys
