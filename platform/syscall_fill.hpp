#pragma once

// call() for every argument count, for an architecture whose
// syscall_arch.hpp defines one invoke() that loads all five argument
// registers: the arguments not given are passed as zero, which the kernel
// ignores. Setting a register or two more costs less than a copy of the
// register constraints for every count.

namespace platform::sys {

inline long call(long number, long a1, long a2, long a3, long a4, long a5)
{
    return invoke(number, a1, a2, a3, a4, a5);
}

inline long call(long number, long a1, long a2, long a3, long a4)
{
    return invoke(number, a1, a2, a3, a4, 0);
}

inline long call(long number, long a1, long a2, long a3)
{
    return invoke(number, a1, a2, a3, 0, 0);
}

inline long call(long number, long a1, long a2)
{
    return invoke(number, a1, a2, 0, 0, 0);
}

inline long call(long number, long a1)
{
    return invoke(number, a1, 0, 0, 0, 0);
}

inline long call(long number)
{
    return invoke(number, 0, 0, 0, 0, 0);
}

}  // namespace platform::sys
