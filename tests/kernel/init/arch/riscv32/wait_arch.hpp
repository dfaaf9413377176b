#pragma once

// wait_for_child on riscv32 (the contract is generic/wait_arch.hpp's): its
// kernel has no wait4, whose struct rusage holds 32-bit times
// (include/uapi/asm-generic/unistd.h defines __NR_wait4 only with
// __ARCH_WANT_TIME32_SYSCALLS or 64-bit longs, and riscv32 asks for no
// time32 calls), so the wait is waitid's, which reports in a siginfo, and
// the status that wait4 would have set is made from it: waitid's si_code
// says how the child changed and si_status gives the exit status or the
// signal (kernel/exit.c, wait_task_zombie and wait_task_stopped, fill both
// from the one exit code). waitid reports an end only when asked (WEXITED),
// and takes wait4's WUNTRACED as WSTOPPED, the same bit.

#include "platform/syscall.hpp"

#include <asm/siginfo.h>
#include <asm/unistd.h>
#include <linux/wait.h>

namespace init::sys {

inline long wait_for_child(long pid, int* status, long options)
{
    siginfo_t info{};
    long const result = platform::sys::call(__NR_waitid, P_PID, pid, reinterpret_cast<long>(&info),
                                            options | WEXITED, 0);
    // With WNOHANG and no news, waitid succeeds and leaves si_pid 0.
    if (result < 0 || info.si_pid == 0) {
        return result;
    }
    constexpr int byte = 0xff;
    constexpr int signal_bits = 0x7f;
    constexpr int stopped_mark = 0x7f;
    constexpr int core_dumped = 0x80;
    constexpr int shift = 8;
    switch (info.si_code) {
    case CLD_EXITED:
        *status = (info.si_status & byte) << shift;
        break;
    case CLD_KILLED:
        *status = info.si_status & signal_bits;
        break;
    case CLD_DUMPED:
        *status = (info.si_status & signal_bits) | core_dumped;
        break;
    default:  // CLD_STOPPED, CLD_TRAPPED: stopped by the signal in si_status.
        *status = ((info.si_status & byte) << shift) | stopped_mark;
        break;
    }
    return info.si_pid;
}

}  // namespace init::sys
