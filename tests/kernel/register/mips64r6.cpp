// A fixture that tells a real MIPS kernel from qemu-user, on MIPS64 release 6
// in the n64 ABI: it leaves values in registers across system calls, on the
// fast path and on the signal-delivery path, and reports which came back.
//
// As on release 2 (mips64.cpp), a system call may change at, v1, $10 to $15,
// $24 and $25 besides v0 and a3; release 6 has no hi and lo, and GCC
// refuses them in a clobber list. On Linux 6.1 an ordinary call (getpid)
// changes t0 ($12) to $14, and a call that returns through the delivery of
// a signal (kill of the process itself, with a handler) changes a6 and a7
// ($10 and $11) too, which the fast path keeps. qemu-user makes the calls
// on the host and delivers signals itself, and leaves them as they were. It
// exits 0 when all three changed, as the kernel changes them, and 1 when
// any kept its value.

#include "mips_signal.hpp"
#include "report.hpp"

#include "platform/entry.hpp"
#include "platform/process.hpp"
#include "platform/syscall.hpp"

#include <asm/signal.h>
#include <asm/unistd.h>

namespace {

// Small enough for n32's 32-bit long too.
constexpr long marker = 0x5a5a'1234;

}  // namespace

void main()
{
    fixture::catch_sigusr1();
    long const pid = platform::sys::call(__NR_getpid);

    register long v0 asm("$2") = __NR_getpid;
    register long a3 asm("$7");  // NOLINT(cppcoreguidelines-init-variables)
    register long t0 asm("$12") = marker;
    // t0 is an input and an output: the compiler reads back whatever the
    // call left in it. Every other register the call may change is
    // clobbered.
    asm volatile("syscall"
                 : "+r"(v0), "=r"(a3), "+r"(t0)
                 :
                 : "$1", "$3", "$10", "$11", "$13", "$14", "$15", "$24", "$25", "memory");
    long const fast = t0;

    register long kill_v0 asm("$2") = __NR_kill;
    register long a0 asm("$4") = pid;
    register long a1 asm("$5") = SIGUSR1;
    register long kill_a3 asm("$7");  // NOLINT(cppcoreguidelines-init-variables)
    register long a6 asm("$10") = marker;
    register long a7 asm("$11") = marker + 1;
    asm volatile("syscall"
                 : "+r"(kill_v0), "+r"(a0), "+r"(a1), "=r"(kill_a3), "+r"(a6), "+r"(a7)
                 :
                 : "$1", "$3", "$12", "$13", "$14", "$15", "$24", "$25", "memory");
    long const delivered[] = {a6, a7};

    bool all = fixture::changed("t0", "syscall", marker, fast);
    all = fixture::changed("a6", "syscall and a signal", marker, delivered[0]) && all;
    all = fixture::changed("a7", "syscall and a signal", marker + 1, delivered[1]) && all;
    platform::exit_process(all ? 0 : 1);
}
