#pragma once

// System calls on Power, 32- and 64-bit alike.
//
// The kernel's convention for `sc` (the kernel's Power system-call ABI
// document, Documentation/arch/powerpc/syscall64-abi.rst, "Parameters" and
// "Return value"; a 32-bit kernel takes `sc` the same way, through the same
// entry and exit code, arch/powerpc/kernel/interrupt.c): the call number
// goes in r0 and the arguments in r3 to r8; the result comes back in r3.
// Failure is not a negative result but a flag, cr0.SO, with r3 then holding
// the positive errno value. So when the flag is set and r3 is positive, r3
// is negated, to give the negated errno that platform/syscall.hpp promises;
// a value the kernel has already negated is left alone. An errno value is
// small, so the sign of r3's low word is its sign on either word size, and
// one compare serves both.
//
// The call may change r0, r3 to r12, ctr, xer and cr0 ("Register
// preservation rules"). qemu-user keeps their values, but a real kernel
// does not: a 64-bit kernel clears r0, r4 to r12, ctr and xer on the way out,
// and a 32-bit one leaves values of its own in r0, r4, r5, r7 to r12 and
// ctr (measured on Linux 6.1, tests/kernel/register). So the registers that
// carry arguments are outputs too, and the rest of r3 to r12 clobbered.

namespace platform::sys {

// The instructions of every call: the trap, and the test of cr0.SO and of
// r3's sign, as above. A macro, as the clobbers below are, because an asm
// statement takes only string literals.
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): see above.
#define GREET_SYSCALL_ASM \
    "sc\n\t"              \
    "bns+ 1f\n\t"         \
    "cmpwi %0, 0\n\t"     \
    "ble 1f\n\t"          \
    "neg %0, %0\n"        \
    "1:"

// The clobbers every call shares, besides the registers from r4 to r12
// that it does not load.
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): see above.
#define GREET_SYSCALL_CLOBBERS "ctr", "xer", "cr0", "memory"

inline long call(long number)
{
    register long r0 asm("r0") = number;
    // Only an output: the system call writes it.
    register long r3 asm("r3");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile(GREET_SYSCALL_ASM
                 : "=r"(r3), "+r"(r0)
                 :
                 : "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11", "r12", GREET_SYSCALL_CLOBBERS);
    return r3;
}

inline long call(long number, long a1)
{
    register long r0 asm("r0") = number;
    register long r3 asm("r3") = a1;
    asm volatile(GREET_SYSCALL_ASM
                 : "+r"(r3), "+r"(r0)
                 :
                 : "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11", "r12", GREET_SYSCALL_CLOBBERS);
    return r3;
}

inline long call(long number, long a1, long a2)
{
    register long r0 asm("r0") = number;
    register long r3 asm("r3") = a1;
    register long r4 asm("r4") = a2;
    asm volatile(GREET_SYSCALL_ASM
                 : "+r"(r3), "+r"(r0), "+r"(r4)
                 :
                 : "r5", "r6", "r7", "r8", "r9", "r10", "r11", "r12", GREET_SYSCALL_CLOBBERS);
    return r3;
}

inline long call(long number, long a1, long a2, long a3)
{
    register long r0 asm("r0") = number;
    register long r3 asm("r3") = a1;
    register long r4 asm("r4") = a2;
    register long r5 asm("r5") = a3;
    asm volatile(GREET_SYSCALL_ASM
                 : "+r"(r3), "+r"(r0), "+r"(r4), "+r"(r5)
                 :
                 : "r6", "r7", "r8", "r9", "r10", "r11", "r12", GREET_SYSCALL_CLOBBERS);
    return r3;
}

inline long call(long number, long a1, long a2, long a3, long a4)
{
    register long r0 asm("r0") = number;
    register long r3 asm("r3") = a1;
    register long r4 asm("r4") = a2;
    register long r5 asm("r5") = a3;
    register long r6 asm("r6") = a4;
    asm volatile(GREET_SYSCALL_ASM
                 : "+r"(r3), "+r"(r0), "+r"(r4), "+r"(r5), "+r"(r6)
                 :
                 : "r7", "r8", "r9", "r10", "r11", "r12", GREET_SYSCALL_CLOBBERS);
    return r3;
}

inline long call(long number, long a1, long a2, long a3, long a4, long a5)
{
    register long r0 asm("r0") = number;
    register long r3 asm("r3") = a1;
    register long r4 asm("r4") = a2;
    register long r5 asm("r5") = a3;
    register long r6 asm("r6") = a4;
    register long r7 asm("r7") = a5;
    asm volatile(GREET_SYSCALL_ASM
                 : "+r"(r3), "+r"(r0), "+r"(r4), "+r"(r5), "+r"(r6), "+r"(r7)
                 :
                 : "r8", "r9", "r10", "r11", "r12", GREET_SYSCALL_CLOBBERS);
    return r3;
}

#undef GREET_SYSCALL_ASM
#undef GREET_SYSCALL_CLOBBERS

}  // namespace platform::sys
