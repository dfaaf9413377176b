#pragma once

// System calls on hppa (32-bit PA-RISC).
//
// The kernel's convention: a branch to the gateway page, `ble
// 0x100(%sr2, %r0)`, with the call number in r20 and the arguments in r26,
// r25, r24, r23, r22 and r21; the result comes back in r28, already in the
// form platform/syscall.hpp promises. The number is copied into r20 in the
// branch's delay slot, which the kernel knows how to run again: it restarts
// an interrupted call by resuming at the branch, with r20 restored from
// what it saved on entry, and reads the delay slot
// (arch/parisc/kernel/signal.c, check_syscallno_in_delay_branch): for a
// copy it puts the number in the copy's source register as well, which the
// call may have changed, so that the copy gives the number again. A delay
// slot it does not know is run again as it is: one that took the number
// from a register the call changes would restart some other call.
//
// The kernel runs the call as an ordinary C function, so it may change every
// general register the ABI lets a function use without saving it (the
// kernel's Documentation/arch/parisc/registers.rst, "Register Usage for
// Linux/PA-RISC"): r1, rp (r2), r19 to r26, r28, r29 and r31 (the branch's
// own return link), and the shift amount register, cr11; r3 to r18, dp
// (r27) and sp (r30) it keeps. The argument registers a call uses are
// therefore outputs too, and those it leaves unused are clobbered. The
// kernel does no floating-point work of its own on a system call. No
// constraint letter names these registers, so each value is pinned to its
// register by a register variable.

namespace platform::sys {

// The branch, with the copy of the number in its delay slot, as above. A
// macro, as the clobbers below are, because an asm statement takes only
// string literals.
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): see above.
#define GREET_SYSCALL_ASM        \
    "ble 0x100(%%sr2, %%r0)\n\t" \
    "copy %[number], %%r20"

// The clobbers every call shares, besides the argument registers it does
// not load: r1, rp, r19, r20, r29, r31, the shift amount and memory.
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): see above.
#define GREET_SYSCALL_CLOBBERS "r1", "r2", "r19", "r20", "r29", "r31", "SAR", "memory"

inline long call(long number)
{
    // Only an output: the system call writes it.
    register long r28 asm("r28");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile(GREET_SYSCALL_ASM
                 : "=r"(r28)
                 : [number] "r"(number)
                 : "r21", "r22", "r23", "r24", "r25", "r26", GREET_SYSCALL_CLOBBERS);
    return r28;
}

inline long call(long number, long a1)
{
    register long r26 asm("r26") = a1;
    // Only an output: the system call writes it.
    register long r28 asm("r28");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile(GREET_SYSCALL_ASM
                 : "=r"(r28), "+r"(r26)
                 : [number] "r"(number)
                 : "r21", "r22", "r23", "r24", "r25", GREET_SYSCALL_CLOBBERS);
    return r28;
}

inline long call(long number, long a1, long a2)
{
    register long r26 asm("r26") = a1;
    register long r25 asm("r25") = a2;
    // Only an output: the system call writes it.
    register long r28 asm("r28");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile(GREET_SYSCALL_ASM
                 : "=r"(r28), "+r"(r26), "+r"(r25)
                 : [number] "r"(number)
                 : "r21", "r22", "r23", "r24", GREET_SYSCALL_CLOBBERS);
    return r28;
}

inline long call(long number, long a1, long a2, long a3)
{
    register long r26 asm("r26") = a1;
    register long r25 asm("r25") = a2;
    register long r24 asm("r24") = a3;
    // Only an output: the system call writes it.
    register long r28 asm("r28");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile(GREET_SYSCALL_ASM
                 : "=r"(r28), "+r"(r26), "+r"(r25), "+r"(r24)
                 : [number] "r"(number)
                 : "r21", "r22", "r23", GREET_SYSCALL_CLOBBERS);
    return r28;
}

inline long call(long number, long a1, long a2, long a3, long a4)
{
    register long r26 asm("r26") = a1;
    register long r25 asm("r25") = a2;
    register long r24 asm("r24") = a3;
    register long r23 asm("r23") = a4;
    // Only an output: the system call writes it.
    register long r28 asm("r28");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile(GREET_SYSCALL_ASM
                 : "=r"(r28), "+r"(r26), "+r"(r25), "+r"(r24), "+r"(r23)
                 : [number] "r"(number)
                 : "r21", "r22", GREET_SYSCALL_CLOBBERS);
    return r28;
}

inline long call(long number, long a1, long a2, long a3, long a4, long a5)
{
    register long r26 asm("r26") = a1;
    register long r25 asm("r25") = a2;
    register long r24 asm("r24") = a3;
    register long r23 asm("r23") = a4;
    register long r22 asm("r22") = a5;
    // Only an output: the system call writes it.
    register long r28 asm("r28");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile(GREET_SYSCALL_ASM
                 : "=r"(r28), "+r"(r26), "+r"(r25), "+r"(r24), "+r"(r23), "+r"(r22)
                 : [number] "r"(number)
                 : "r21", GREET_SYSCALL_CLOBBERS);
    return r28;
}

#undef GREET_SYSCALL_ASM
#undef GREET_SYSCALL_CLOBBERS

}  // namespace platform::sys
