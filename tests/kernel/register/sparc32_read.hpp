#pragma once

// The counted read of the 32-bit SPARC register fixtures, the sparc
// platform's on its own kernel (sparc.cpp) and on sparc64's
// (sparc.sparc64.cpp): the 32-bit convention, ta 0x10 and icc's carry.

#include "sparc_replay.hpp"

#include <asm/unistd.h>

namespace fixture {

// read(fd, byte, 1), with o5 counting the runs of the instruction right
// before the trap: icc's carry says the call failed, with the positive
// errno value in o0.
inline Counted counted_read(long fd, char* byte)
{
    register long g1 asm("g1") = __NR_read;
    register long o0 asm("o0") = fd;
    register long o1 asm("o1") = reinterpret_cast<long>(byte);
    register long o2 asm("o2") = 1;
    register long runs asm("o5") = 0;
    long failed = 0;
    asm volatile("add %[runs], 1, %[runs]\n\t"
                 "ta 0x10\n\t"
                 "addx %%g0, 0, %[failed]"
                 : "+r"(g1), "+r"(o0), "+r"(o1), [runs] "+r"(runs), [failed] "=r"(failed)
                 : "r"(o2)
                 : "cc", "memory");
    return {runs, failed != 0 ? -o0 : o0};
}

}  // namespace fixture
