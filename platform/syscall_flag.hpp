#pragma once

// For the architectures whose kernel reports a system call's failure in a
// register of its own beside the result (a3 on alpha and on MIPS), with the
// result then holding the positive errno value: their call() gives the two
// to flagged_result, for the result that platform/syscall.hpp promises.

namespace platform::sys {

// Only a positive value is negated: some of the kernel's return paths set
// the flag and leave a code that is already negated, which the contract
// takes as it is.
inline long flagged_result(long value, long flag)
{
    if (flag != 0 && value > 0) {
        return -value;
    }
    return value;
}

}  // namespace platform::sys
