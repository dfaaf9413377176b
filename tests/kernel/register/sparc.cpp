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
#include "sparc32_read.hpp"
#include "sparc_replay.hpp"

#include "platform/entry.hpp"
#include "platform/process.hpp"

void main()
{
    bool const replayed = fixture::replayed(fixture::read_through_a_stop(fixture::counted_read));
    platform::exit_process(replayed ? 0 : 1);
}
