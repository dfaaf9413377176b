#pragma once

// System calls on MIPS in the n64 and n32 ABIs.
//
// The kernel's convention for both (arch/mips/kernel/scall64-n64.S and
// scall64-n32.S): `syscall` with the call number in v0 ($2) and the
// arguments in a0 to a4 ($4 to $8), registers as wide as the machine's even
// where n32 has 32-bit longs; the result and the failure flag come back as
// syscall_convention.hpp says, which holds the call's instructions too.
// What else the kernel may change is in syscall_clobbers.hpp; it keeps the
// argument registers these calls load, a0 to a4, but not a6 and a7, which
// it changes when the call returns through the delivery of a signal
// (measured on Linux 6.1, tests/kernel/register/mips64.cpp), and which are
// clobbered. a3 is an output of every call, and an input too from the
// fourth argument on.

#include "syscall_convention.hpp"
// The clobbers by the include path, not from beside this file: release 6's
// folder, searched first, has its own.
#include <syscall_clobbers.hpp>

namespace platform::sys {

inline long call(long number)
{
    // Only an output: the system call writes it.
    register long v0 asm("$2");  // NOLINT(cppcoreguidelines-init-variables)
    // Only an output: the system call writes it.
    register long r7 asm("$7");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile(GREET_SYSCALL_ASM
                 : "=&r"(v0), "=&r"(r7)
                 : [number] "r"(number)
                 : GREET_SYSCALL_CLOBBERS, "memory");
    return flagged_result(v0, r7);
}

inline long call(long number, long a1)
{
    // Only an output: the system call writes it.
    register long v0 asm("$2");  // NOLINT(cppcoreguidelines-init-variables)
    register long r4 asm("$4") = a1;
    // Only an output: the system call writes it.
    register long r7 asm("$7");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile(GREET_SYSCALL_ASM
                 : "=&r"(v0), "=&r"(r7)
                 : [number] "r"(number), "r"(r4)
                 : GREET_SYSCALL_CLOBBERS, "memory");
    return flagged_result(v0, r7);
}

inline long call(long number, long a1, long a2)
{
    // Only an output: the system call writes it.
    register long v0 asm("$2");  // NOLINT(cppcoreguidelines-init-variables)
    register long r4 asm("$4") = a1;
    register long r5 asm("$5") = a2;
    // Only an output: the system call writes it.
    register long r7 asm("$7");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile(GREET_SYSCALL_ASM
                 : "=&r"(v0), "=&r"(r7)
                 : [number] "r"(number), "r"(r4), "r"(r5)
                 : GREET_SYSCALL_CLOBBERS, "memory");
    return flagged_result(v0, r7);
}

inline long call(long number, long a1, long a2, long a3)
{
    // Only an output: the system call writes it.
    register long v0 asm("$2");  // NOLINT(cppcoreguidelines-init-variables)
    register long r4 asm("$4") = a1;
    register long r5 asm("$5") = a2;
    register long r6 asm("$6") = a3;
    // Only an output: the system call writes it.
    register long r7 asm("$7");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile(GREET_SYSCALL_ASM
                 : "=&r"(v0), "=&r"(r7)
                 : [number] "r"(number), "r"(r4), "r"(r5), "r"(r6)
                 : GREET_SYSCALL_CLOBBERS, "memory");
    return flagged_result(v0, r7);
}

inline long call(long number, long a1, long a2, long a3, long a4)
{
    // Only an output: the system call writes it.
    register long v0 asm("$2");  // NOLINT(cppcoreguidelines-init-variables)
    register long r4 asm("$4") = a1;
    register long r5 asm("$5") = a2;
    register long r6 asm("$6") = a3;
    register long r7 asm("$7") = a4;
    asm volatile(GREET_SYSCALL_ASM
                 : "=&r"(v0), "+r"(r7)
                 : [number] "r"(number), "r"(r4), "r"(r5), "r"(r6)
                 : GREET_SYSCALL_CLOBBERS, "memory");
    return flagged_result(v0, r7);
}

inline long call(long number, long a1, long a2, long a3, long a4, long a5)
{
    // Only an output: the system call writes it.
    register long v0 asm("$2");  // NOLINT(cppcoreguidelines-init-variables)
    register long r4 asm("$4") = a1;
    register long r5 asm("$5") = a2;
    register long r6 asm("$6") = a3;
    register long r7 asm("$7") = a4;
    register long r8 asm("$8") = a5;
    asm volatile(GREET_SYSCALL_ASM
                 : "=&r"(v0), "+r"(r7)
                 : [number] "r"(number), "r"(r4), "r"(r5), "r"(r6), "r"(r8)
                 : GREET_SYSCALL_CLOBBERS, "memory");
    return flagged_result(v0, r7);
}

#undef GREET_SYSCALL_ASM
#undef GREET_SYSCALL_CLOBBERS

}  // namespace platform::sys
