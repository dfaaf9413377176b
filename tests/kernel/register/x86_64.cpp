// A fixture that tells a real kernel from qemu-user: it leaves a value in
// r11 across a system call and reports whether it came back.
//
// On x86-64 the `syscall` instruction itself puts the return address in rcx
// and the flags in r11, which is why the kernel's convention gives up both
// (x86-64 psABI, "AMD64 Linux Kernel Conventions"). A processor, real or
// emulated by qemu-system, does so; qemu-user makes the call on the host and leaves them
// as they were, so a clobber list that forgets one of them passes there and
// breaks on a real machine. It exits 0 when r11 changed and 1 when it kept
// its value.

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
    long number = __NR_getpid;
    register long r11 asm("r11") = marker;
    // r11 is an input and an output: the compiler reads back whatever the
    // call left in it.
    asm volatile("syscall" : "+a"(number), "+r"(r11) : : "rcx", "memory");
    if (r11 == marker) {
        static char const kept[] = "r11 kept its value across syscall\n";
        say(kept, sizeof(kept) - 1);
        platform::exit_process(1);
    }
    static char const changed[] = "r11 changed across syscall\n";
    say(changed, sizeof(changed) - 1);
}
