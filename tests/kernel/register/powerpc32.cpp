// A fixture that tells a real 32-bit Power kernel from qemu-user: it leaves
// a value in each register that `sc` may change but does not return, and
// reports which came back.
//
// A 32-bit kernel may change r0 and r4 to r12, ctr, xer and cr0 across `sc`
// as the 64-bit one may, but does not zero them: its way out of a call
// (arch/powerpc/kernel/entry_32.S, ret_from_syscall) loads r4, r5, r7 and
// r8 with the caller's link register, condition register, return address
// and machine state, and leaves in r0, r9 to r12 and ctr what the kernel's
// own C code left there; on Linux 6.1 it keeps r6 and xer. qemu-user makes
// the call on the host and leaves every one as it was. A clobber list that
// forgets one of them passes under qemu-user and breaks on the kernel; this
// fixture shows which of the two ran it. It exits 0 when every register the
// kernel changes changed, and 1 when any kept its value.

#include "report.hpp"

#include "platform/entry.hpp"
#include "platform/process.hpp"

#include <asm/unistd.h>

namespace {

// What a register holds before the call: a value that no kernel leaves
// there by chance, numbered after the register.
constexpr unsigned long marker_base = 0x5a5a'0000UL;

constexpr unsigned long marker(unsigned long n)
{
    return marker_base | n;
}

}  // namespace

void main()
{
    register unsigned long r0 asm("r0") = __NR_getpid;
    register unsigned long r3 asm("r3");  // NOLINT(cppcoreguidelines-init-variables)
    // NOLINTBEGIN(readability-magic-numbers,cppcoreguidelines-avoid-magic-numbers): register
    // numbers
    register unsigned long r4 asm("r4") = marker(4);
    register unsigned long r5 asm("r5") = marker(5);
    register unsigned long r6 asm("r6") = marker(6);
    register unsigned long r7 asm("r7") = marker(7);
    register unsigned long r8 asm("r8") = marker(8);
    register unsigned long r9 asm("r9") = marker(9);
    register unsigned long r10 asm("r10") = marker(10);
    register unsigned long r11 asm("r11") = marker(11);
    register unsigned long r12 asm("r12") = marker(12);
    unsigned long ctr = marker(99);
    // NOLINTEND(readability-magic-numbers,cppcoreguidelines-avoid-magic-numbers)
    // Every register is an input and an output: the compiler reads back
    // whatever the call left in it.
    asm volatile("mtctr %[ctr]\n\t"
                 "sc\n\t"
                 "mfctr %[ctr]"
                 : "+r"(r0), "=r"(r3), "+r"(r4), "+r"(r5), "+r"(r6), "+r"(r7), "+r"(r8), "+r"(r9),
                   "+r"(r10), "+r"(r11), "+r"(r12), [ctr] "+r"(ctr)
                 :
                 : "ctr", "xer", "cr0", "memory");
    // Read back at once: a register variable holds its register's value
    // only at the asm statement, and the reports below make calls. r6 and
    // xer, which this kernel keeps, are not watched.
    // NOLINTBEGIN(readability-magic-numbers,cppcoreguidelines-avoid-magic-numbers): register
    // numbers
    fixture::Watched const watched[] = {
        {"r0", __NR_getpid, r0},  {"r4", marker(4), r4},    {"r5", marker(5), r5},
        {"r7", marker(7), r7},    {"r8", marker(8), r8},    {"r9", marker(9), r9},
        {"r10", marker(10), r10}, {"r11", marker(11), r11}, {"r12", marker(12), r12},
        {"ctr", marker(99), ctr},
    };
    // NOLINTEND(readability-magic-numbers,cppcoreguidelines-avoid-magic-numbers)
    platform::exit_process(fixture::all_changed(watched, "sc") ? 0 : 1);
}
