#pragma once

// System calls on MIPS in the o32 ABI.
//
// The kernel's o32 convention (arch/mips/kernel/scall32-o32.S): `syscall`
// with the call number in v0 ($2), the first four arguments in a0 to a3 ($4
// to $7) and the fifth and sixth on the stack, at 16($sp) and 20($sp), where
// an o32 caller puts a function's fifth and sixth arguments; the kernel
// reads all four words from 16($sp) to 31($sp), so the call with a fifth
// argument makes a 32-byte frame of its own for them. The result, the
// failure flag and the instructions of the call are those of every MIPS
// ABI (syscall_convention.hpp). The kernel may change at ($1), v1 ($3), the
// temporaries $8 to $15, $24 and $25, and hi and lo; it keeps the argument
// registers.

#include "syscall_convention.hpp"

namespace platform::sys {

// The registers every call clobbers, as above, and memory. A macro, because
// an asm statement's clobber list takes only string literals.
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): see above.
#define GREET_SYSCALL_CLOBBERS                                                                  \
    "$1", "$3", "$8", "$9", "$10", "$11", "$12", "$13", "$14", "$15", "$24", "$25", "hi", "lo", \
        "memory"

inline long call(long number)
{
    // Only an output: the system call writes it.
    register long v0 asm("$2");  // NOLINT(cppcoreguidelines-init-variables)
    // Only an output: the system call writes it.
    register long r7 asm("$7");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile(GREET_SYSCALL_ASM
                 : "=&r"(v0), "=&r"(r7)
                 : [number] "r"(number)
                 : GREET_SYSCALL_CLOBBERS);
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
                 : GREET_SYSCALL_CLOBBERS);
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
                 : GREET_SYSCALL_CLOBBERS);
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
                 : GREET_SYSCALL_CLOBBERS);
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
                 : GREET_SYSCALL_CLOBBERS);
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
    asm volatile("addiu $sp, $sp, -32\n\t"
                 "sw %[a5], 16($sp)\n\t" GREET_SYSCALL_ASM "\n\t"
                 "addiu $sp, $sp, 32"
                 : "=&r"(v0), "+r"(r7)
                 : [number] "r"(number), "r"(r4), "r"(r5), "r"(r6), [a5] "r"(a5)
                 : GREET_SYSCALL_CLOBBERS);
    return flagged_result(v0, r7);
}

#undef GREET_SYSCALL_ASM
#undef GREET_SYSCALL_CLOBBERS

}  // namespace platform::sys
