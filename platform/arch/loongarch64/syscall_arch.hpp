#pragma once

// System calls on loong64.
//
// The kernel's LoongArch convention: `syscall 0` with the call number in a7
// and the arguments in a0 to a5; the result comes back in a0, already in the
// form platform/syscall.hpp promises. The call may change the temporaries
// $t0 to $t8, which the LoongArch ELF psABI ("Register Convention") leaves
// unsaved across any call, and keeps every other register. No constraint
// letter names these registers, so each value is pinned to its register by a
// register variable.

namespace platform::sys {

// What every call clobbers: the temporaries, as above, and memory. A macro,
// because an asm statement's clobber list takes only string literals.
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): see above.
#define GREET_SYSCALL_CLOBBERS \
    "$t0", "$t1", "$t2", "$t3", "$t4", "$t5", "$t6", "$t7", "$t8", "memory"

inline long call(long number)
{
    register long a7_ asm("$a7") = number;
    // Only an output: the system call writes it.
    register long a0_ asm("$a0");  // NOLINT(cppcoreguidelines-init-variables)
    asm volatile("syscall 0" : "=r"(a0_) : "r"(a7_) : GREET_SYSCALL_CLOBBERS);
    return a0_;
}

inline long call(long number, long a1)
{
    register long a7_ asm("$a7") = number;
    register long a0_ asm("$a0") = a1;
    asm volatile("syscall 0" : "+r"(a0_) : "r"(a7_) : GREET_SYSCALL_CLOBBERS);
    return a0_;
}

inline long call(long number, long a1, long a2)
{
    register long a7_ asm("$a7") = number;
    register long a0_ asm("$a0") = a1;
    register long a1_ asm("$a1") = a2;
    asm volatile("syscall 0" : "+r"(a0_) : "r"(a7_), "r"(a1_) : GREET_SYSCALL_CLOBBERS);
    return a0_;
}

inline long call(long number, long a1, long a2, long a3)
{
    register long a7_ asm("$a7") = number;
    register long a0_ asm("$a0") = a1;
    register long a1_ asm("$a1") = a2;
    register long a2_ asm("$a2") = a3;
    asm volatile("syscall 0" : "+r"(a0_) : "r"(a7_), "r"(a1_), "r"(a2_) : GREET_SYSCALL_CLOBBERS);
    return a0_;
}

inline long call(long number, long a1, long a2, long a3, long a4)
{
    register long a7_ asm("$a7") = number;
    register long a0_ asm("$a0") = a1;
    register long a1_ asm("$a1") = a2;
    register long a2_ asm("$a2") = a3;
    register long a3_ asm("$a3") = a4;
    asm volatile("syscall 0"
                 : "+r"(a0_)
                 : "r"(a7_), "r"(a1_), "r"(a2_), "r"(a3_)
                 : GREET_SYSCALL_CLOBBERS);
    return a0_;
}

inline long call(long number, long a1, long a2, long a3, long a4, long a5)
{
    register long a7_ asm("$a7") = number;
    register long a0_ asm("$a0") = a1;
    register long a1_ asm("$a1") = a2;
    register long a2_ asm("$a2") = a3;
    register long a3_ asm("$a3") = a4;
    register long a4_ asm("$a4") = a5;
    asm volatile("syscall 0"
                 : "+r"(a0_)
                 : "r"(a7_), "r"(a1_), "r"(a2_), "r"(a3_), "r"(a4_)
                 : GREET_SYSCALL_CLOBBERS);
    return a0_;
}

#undef GREET_SYSCALL_CLOBBERS

}  // namespace platform::sys
