#pragma once

// clone on sparc64 returns to both processes with the carry clear and, in
// o0, the other's pid: the parent gets the child's and the child its
// parent's. What tells them apart is o1, 1 in the child and 0 in the
// parent (the kernel's arch/sparc/kernel/process_64.c, copy_thread). So,
// to keep the generic contract (generic/clone_arch.hpp), o0
// is made 0 where o1 is not (movrnz), and a failure, flagged by the carry
// of xcc with a positive errno value in o0 as every call reports one here
// (syscall_arch.hpp), is negated in the branch's delay slot, which the annul
// bit (,a) cancels when the branch is not taken. The flags go in o0, and o1
// to o4, the stack and the thread IDs and pointer, are zero.
//
// As in syscall_arch.hpp, the instruction right before the trap sets g1,
// so that a clone the kernel replays from there is made again: clone
// answers ERESTARTNOINTR where a signal is pending as it copies the process
// (kernel/fork.c, copy_process).

#include <asm/unistd.h>

namespace init::sys {

inline long clone_process(unsigned long flags)
{
    register long o0 asm("o0") = static_cast<long>(flags);
    register long o1 asm("o1") = 0;
    register long o2 asm("o2") = 0;
    register long o3 asm("o3") = 0;
    register long o4 asm("o4") = 0;
    asm volatile("mov %[number], %%g1\n\t"
                 "ta 0x6d\n\t"
                 "bcs,a,pn %%xcc, 1f\n\t"
                 " neg %%o0\n\t"
                 "movrnz %%o1, 0, %%o0\n"
                 "1:"
                 : "+r"(o0), "+r"(o1)
                 : [number] "i"(__NR_clone), "r"(o2), "r"(o3), "r"(o4)
                 : "g1", "cc", "memory");
    return o0;
}

}  // namespace init::sys
