#pragma once

// How a system call's result comes back on MIPS, in every ABI: in v0 ($2),
// with a3 ($7) set when the call failed, v0 then holding the positive errno
// value (arch/mips/kernel/scall32-o32.S, scall64-n64.S and scall64-n32.S,
// which store the flag in the saved a3).

namespace platform::sys {

// The result as platform/syscall.hpp promises it. Only a positive value is
// negated: some of the kernel's return paths set the flag and leave a code
// in v0 that is already negated.
inline long syscall_result(long v0, long a3)
{
    if (a3 != 0 && v0 > 0) {
        return -v0;
    }
    return v0;
}

}  // namespace platform::sys
