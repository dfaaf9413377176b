// A fixture that tells a real kernel from qemu-user: it leaves a value in
// t0 ($12) across a system call and reports whether it came back.
//
// In the n64 and n32 ABIs a system call may change at, v1, the temporaries
// $10 to $15, $24, $25, hi and lo besides v0 and a3 (the kernel's
// arch/mips/kernel/scall64-n64.S and scall64-n32.S, which use them as
// scratch on the way in), and the kernel does change t0; qemu-user makes the
// call on the host and leaves them as they were. A clobber list that forgets
// one of them passes under qemu-user and breaks on the kernel. It exits 0
// when t0 changed, as the kernel changes it, and 1 when it kept its value.

#include "platform/entry.hpp"
#include "platform/process.hpp"
#include "platform/syscall.hpp"

#include <asm/unistd.h>

namespace {

// Small enough for n32's 32-bit long too.
constexpr long marker = 0x5a5a'1234;

void say(char const* text, long length)
{
    platform::sys::call(__NR_write, 1, reinterpret_cast<long>(text), length);
}

}  // namespace

void main()
{
    register long v0 asm("$2") = __NR_getpid;
    register long a3 asm("$7");
    register long t0 asm("$12") = marker;
    // t0 is an input and an output: the compiler reads back whatever the
    // call left in it. Every other register the call may change is
    // clobbered.
    asm volatile("syscall"
                 : "+r"(v0), "=r"(a3), "+r"(t0)
                 :
                 : "$1", "$3", "$10", "$11", "$13", "$14", "$15", "$24", "$25", "memory");
    if (t0 == marker) {
        static char const kept[] = "t0 kept its value across syscall\n";
        say(kept, sizeof(kept) - 1);
        platform::exit_process(1);
    }
    static char const changed[] = "t0 changed across syscall\n";
    say(changed, sizeof(changed) - 1);
}
