// A fixture that tells a real kernel from qemu-user: it leaves a value in
// r9 across a system call and reports whether it came back.
//
// The kernel's 64-bit Power system call convention (Documentation/arch/
// powerpc/syscall64-abi.rst, "Register preservation rules") lets `sc`
// change the volatile registers r0 and r4 to r12 besides the result in r3,
// and the kernel does: it zeroes those it does not return, so that no
// kernel value leaks to the caller. qemu-user makes the call on the host and
// leaves them as they were. A clobber list that forgets one of them passes
// under qemu-user and breaks on the kernel; this fixture shows which of the
// two ran it. It exits 0 when r9 changed, as the kernel changes it, and 1
// when r9 kept its value.

#include "platform/entry.hpp"
#include "platform/process.hpp"
#include "platform/syscall.hpp"

#include <asm/unistd.h>

namespace {

constexpr long marker = 0x5a5a'1234'5678'a5a5;

void say(char const* text, long length)
{
    platform::sys::call(__NR_write, 1, reinterpret_cast<long>(text), length);
}

}  // namespace

void main()
{
    register long r0 asm("r0") = __NR_getpid;
    register long r3 asm("r3");
    register long r9 asm("r9") = marker;
    // r9 is an input and an output: the compiler reads back whatever the
    // call left in it. Every other register `sc` may change is clobbered.
    asm volatile("sc"
                 : "+r"(r0), "=r"(r3), "+r"(r9)
                 :
                 : "r4", "r5", "r6", "r7", "r8", "r10", "r11", "r12", "ctr", "xer", "cr0",
                   "memory");
    if (r9 == marker) {
        static char const kept[] = "r9 kept its value across sc\n";
        say(kept, sizeof(kept) - 1);
        platform::exit_process(1);
    }
    static char const changed[] = "r9 changed across sc\n";
    say(changed, sizeof(changed) - 1);
}
