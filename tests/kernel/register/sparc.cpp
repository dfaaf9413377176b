// A fixture that tells the real 32-bit SPARC kernel from qemu-user: it
// counts, in the instruction right before the trap of a read, how often
// that instruction runs while the read is interrupted by a stop and a
// continue, and reports whether the kernel replayed it
// (sparc_replay.hpp). It exits 0 when the instruction ran twice and the
// read then answered EINTR, as the kernel replays a call, and 1 when it ran
// once, as under qemu-user. The carries tell nothing apart here: this
// kernel, like qemu-user, sets icc's alone. It is the sparc platform's, on
// its own kernel; sparcv8plus, on sparc64's, takes sparc.sparc64.cpp
// (fixtures.cmake).

#include "report.hpp"
#include "sparc_replay.hpp"

#include "platform/entry.hpp"
#include "platform/process.hpp"

#include <asm/unistd.h>

namespace {

// read(fd, byte, 1), with o5 counting the runs of the instruction right
// before the trap: icc's carry says the call failed, with the positive
// errno value in o0.
fixture::Counted counted_read(long fd, char* byte)
{
    register long g1 asm("g1") = __NR_read;
    register long o0 asm("o0") = fd;
    register long o1 asm("o1") = reinterpret_cast<long>(byte);
    register long o2 asm("o2") = 1;
    register long runs asm("o5") = 0;
    long failed = 0;
    asm volatile("add %[runs], 1, %[runs]\n\t"
                 "ta 0x10\n\t"
                 "addx %%g0, 0, %[failed]"
                 : "+r"(g1), "+r"(o0), "+r"(o1), [runs] "+r"(runs), [failed] "=r"(failed)
                 : "r"(o2)
                 : "cc", "memory");
    return {runs, failed != 0 ? -o0 : o0};
}

}  // namespace

void main()
{
    bool const replayed = fixture::replayed(fixture::read_through_a_stop(counted_read));
    platform::exit_process(replayed ? 0 : 1);
}
