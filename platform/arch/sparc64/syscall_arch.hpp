#pragma once

// System calls on sparc64.
//
// The kernel's convention (syscall(2), "Architecture calling conventions"):
// `ta 0x6d` with the call number in g1 and the arguments in o0 to o5; the
// result comes back in o0. Failure is not a negative result but a flag, the
// carry bit of the 64-bit condition codes (xcc), with o0 then holding the
// positive errno value: ret_sys_call in arch/sparc/kernel/syscalls.S
// negates every failure before it sets the carry, so with the carry set o0
// is always positive. With the carry clear, the first branch skips the rest
// (its delay slot holds nothing); with it set, the second branch is taken
// for a positive o0, and its delay slot, which the annul bit (,a) cancels
// when the branch is not taken, negates it. The test of the sign costs one
// instruction, and keeps platform/syscall.hpp's contract even for a
// negative code that a tracer might leave with the carry set.
//
// The instruction right before `ta` sets g1 to the number, so that a call
// the kernel replays makes the same call again: do_signal in
// arch/sparc/kernel/signal_64.c, for a call that a signal with no handler
// interrupts and that answers ERESTARTNOHAND, ERESTARTSYS or
// ERESTARTNOINTR, restores o0 and moves tpc and tnpc back 4 bytes, then
// falls through into the case of ERESTART_RESTARTBLOCK, which sets g1 to
// __NR_restart_syscall and moves them back 4 more, to the instruction
// before `ta` (platform/arch/sparc/syscall_arch.hpp says more).
//
// The kernel may change g1 (the restart call's number, as above), o1 (the
// second result of the calls that have one) and the condition codes. The
// floating-point registers are listed too, as the C library's own system
// calls list them: nothing here keeps a value in them, so it costs
// nothing, and no kernel that leaves them changed can break it. The other
// o registers come back as they went in.

namespace platform::sys {

// The instructions of every call: the mov, the trap and the test of the
// carry, as above. A macro, as the clobbers below are, because an asm
// statement takes only string literals.
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): see above.
#define GREET_SYSCALL_ASM     \
    "mov %[number], %%g1\n\t" \
    "ta 0x6d\n\t"             \
    "bcc,pt %%xcc, 1f\n\t"    \
    " nop\n\t"                \
    "brgz,a %%o0, 1f\n\t"     \
    " neg %%o0\n"             \
    "1:"

// The clobbers every call shares, besides the registers it loads.
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): see above.
#define GREET_SYSCALL_CLOBBERS                                                                     \
    "g1", "cc", "memory", "f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10",       \
        "f11", "f12", "f13", "f14", "f15", "f16", "f17", "f18", "f19", "f20", "f21", "f22", "f23", \
        "f24", "f25", "f26", "f27", "f28", "f29", "f30", "f31", "f32", "f34", "f36", "f38", "f40", \
        "f42", "f44", "f46", "f48", "f50", "f52", "f54", "f56", "f58", "f60", "f62"

inline long call(long number)
{
    // Only an output: the system call writes it.
    register long o0 asm("o0");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile(GREET_SYSCALL_ASM
                 : "=r"(o0)
                 : [number] "rI"(number)
                 : "o1", GREET_SYSCALL_CLOBBERS);
    return o0;
}

inline long call(long number, long a1)
{
    register long o0 asm("o0") = a1;
    asm volatile(GREET_SYSCALL_ASM
                 : "+r"(o0)
                 : [number] "rI"(number)
                 : "o1", GREET_SYSCALL_CLOBBERS);
    return o0;
}

inline long call(long number, long a1, long a2)
{
    register long o0 asm("o0") = a1;
    register long o1 asm("o1") = a2;
    asm volatile(GREET_SYSCALL_ASM
                 : "+r"(o0), "+r"(o1)
                 : [number] "rI"(number)
                 : GREET_SYSCALL_CLOBBERS);
    return o0;
}

inline long call(long number, long a1, long a2, long a3)
{
    register long o0 asm("o0") = a1;
    register long o1 asm("o1") = a2;
    register long o2 asm("o2") = a3;
    asm volatile(GREET_SYSCALL_ASM
                 : "+r"(o0), "+r"(o1)
                 : [number] "rI"(number), "r"(o2)
                 : GREET_SYSCALL_CLOBBERS);
    return o0;
}

inline long call(long number, long a1, long a2, long a3, long a4)
{
    register long o0 asm("o0") = a1;
    register long o1 asm("o1") = a2;
    register long o2 asm("o2") = a3;
    register long o3 asm("o3") = a4;
    asm volatile(GREET_SYSCALL_ASM
                 : "+r"(o0), "+r"(o1)
                 : [number] "rI"(number), "r"(o2), "r"(o3)
                 : GREET_SYSCALL_CLOBBERS);
    return o0;
}

inline long call(long number, long a1, long a2, long a3, long a4, long a5)
{
    register long o0 asm("o0") = a1;
    register long o1 asm("o1") = a2;
    register long o2 asm("o2") = a3;
    register long o3 asm("o3") = a4;
    register long o4 asm("o4") = a5;
    asm volatile(GREET_SYSCALL_ASM
                 : "+r"(o0), "+r"(o1)
                 : [number] "rI"(number), "r"(o2), "r"(o3), "r"(o4)
                 : GREET_SYSCALL_CLOBBERS);
    return o0;
}

#undef GREET_SYSCALL_ASM
#undef GREET_SYSCALL_CLOBBERS

}  // namespace platform::sys
