// A fixture that tells a real kernel from qemu-user: it leaves values in rcx
// and r11 across a system call and reports whether they came back.
//
// On x86-64 the `syscall` instruction itself puts the return address in rcx
// and the flags in r11, which is why the kernel's convention gives up both
// (x86-64 psABI, "AMD64 Linux Kernel Conventions"); x32 makes its calls the
// same way. A processor, real or emulated by qemu-system, does so;
// qemu-user makes the call on the host and leaves them as they were, so a
// clobber list that forgets one of them passes there and breaks on a real
// machine. It exits 0 when both changed and 1 when either kept its value.

#include "report.hpp"

#include "platform/entry.hpp"
#include "platform/process.hpp"

#include <asm/unistd.h>

namespace {

// Small enough for x32's 32-bit long too.
constexpr long marker = 0x5a5a'1234;

}  // namespace

void main()
{
    long number = __NR_getpid;
    register long rcx asm("rcx") = marker;
    register long r11 asm("r11") = marker + 1;
    // rcx and r11 are inputs and outputs: the compiler reads back whatever
    // the call left in them.
    asm volatile("syscall" : "+a"(number), "+r"(rcx), "+r"(r11) : : "memory");
    // Read back at once: a register variable holds its register's value
    // only at the asm statement, and the reports below make calls.
    long const after[] = {rcx, r11};
    bool all = fixture::changed("rcx", "syscall", marker, after[0]);
    all = fixture::changed("r11", "syscall", marker + 1, after[1]) && all;
    platform::exit_process(all ? 0 : 1);
}
