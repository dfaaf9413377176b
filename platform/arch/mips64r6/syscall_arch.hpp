#pragma once

// System calls on MIPS release 6, n64 ABI.
//
// The same convention as release 2's n64 (platform/arch/mips64), but
// release 6 has no hi and lo registers: its multiply and divide
// instructions write general registers, and GCC refuses hi and lo in a
// clobber list. So the kernel may change at ($1), v1 ($3), the temporaries
// $10 to $15, $24 and $25 (arch/mips/kernel/scall64-n64.S); it keeps the
// argument registers. The call number is in v0 ($2), the arguments in a0 to
// a4 ($4 to $8), the result and the failure flag come back as
// syscall_result.hpp says.
//
// The number is moved into v0 by the instruction just before `syscall`, from
// a register the call does not change: when the kernel restarts an
// interrupted call it may resume at that instruction, and v0 by then holds
// the first attempt's result.

#include "syscall_result.hpp"

namespace platform::sys {

inline long call(long number)
{
    register long v0 asm("$2");
    register long r7 asm("$7");
    asm volatile("move $2, %[number]\n\t"
                 "syscall"
                 : "=&r"(v0), "=&r"(r7)
                 : [number] "r"(number)
                 : "$1", "$3", "$10", "$11", "$12", "$13", "$14", "$15", "$24", "$25", "memory");
    return syscall_result(v0, r7);
}

inline long call(long number, long a1)
{
    register long v0 asm("$2");
    register long r4 asm("$4") = a1;
    register long r7 asm("$7");
    asm volatile("move $2, %[number]\n\t"
                 "syscall"
                 : "=&r"(v0), "=&r"(r7)
                 : [number] "r"(number), "r"(r4)
                 : "$1", "$3", "$10", "$11", "$12", "$13", "$14", "$15", "$24", "$25", "memory");
    return syscall_result(v0, r7);
}

inline long call(long number, long a1, long a2)
{
    register long v0 asm("$2");
    register long r4 asm("$4") = a1;
    register long r5 asm("$5") = a2;
    register long r7 asm("$7");
    asm volatile("move $2, %[number]\n\t"
                 "syscall"
                 : "=&r"(v0), "=&r"(r7)
                 : [number] "r"(number), "r"(r4), "r"(r5)
                 : "$1", "$3", "$10", "$11", "$12", "$13", "$14", "$15", "$24", "$25", "memory");
    return syscall_result(v0, r7);
}

inline long call(long number, long a1, long a2, long a3)
{
    register long v0 asm("$2");
    register long r4 asm("$4") = a1;
    register long r5 asm("$5") = a2;
    register long r6 asm("$6") = a3;
    register long r7 asm("$7");
    asm volatile("move $2, %[number]\n\t"
                 "syscall"
                 : "=&r"(v0), "=&r"(r7)
                 : [number] "r"(number), "r"(r4), "r"(r5), "r"(r6)
                 : "$1", "$3", "$10", "$11", "$12", "$13", "$14", "$15", "$24", "$25", "memory");
    return syscall_result(v0, r7);
}

inline long call(long number, long a1, long a2, long a3, long a4)
{
    register long v0 asm("$2");
    register long r4 asm("$4") = a1;
    register long r5 asm("$5") = a2;
    register long r6 asm("$6") = a3;
    register long r7 asm("$7") = a4;
    asm volatile("move $2, %[number]\n\t"
                 "syscall"
                 : "=&r"(v0), "+r"(r7)
                 : [number] "r"(number), "r"(r4), "r"(r5), "r"(r6)
                 : "$1", "$3", "$10", "$11", "$12", "$13", "$14", "$15", "$24", "$25", "memory");
    return syscall_result(v0, r7);
}

inline long call(long number, long a1, long a2, long a3, long a4, long a5)
{
    register long v0 asm("$2");
    register long r4 asm("$4") = a1;
    register long r5 asm("$5") = a2;
    register long r6 asm("$6") = a3;
    register long r7 asm("$7") = a4;
    register long r8 asm("$8") = a5;
    asm volatile("move $2, %[number]\n\t"
                 "syscall"
                 : "=&r"(v0), "+r"(r7)
                 : [number] "r"(number), "r"(r4), "r"(r5), "r"(r6), "r"(r8)
                 : "$1", "$3", "$10", "$11", "$12", "$13", "$14", "$15", "$24", "$25", "memory");
    return syscall_result(v0, r7);
}

}  // namespace platform::sys
