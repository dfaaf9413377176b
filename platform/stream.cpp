#include "platform/stream.hpp"

#include "platform/syscall.hpp"
#include "ppoll_arch.hpp"

#include <asm/errno.h>
#include <asm/poll.h>

namespace platform::detail {

Error wait_until_writable(Stream stream)
{
    pollfd wanted{stream.fd, POLLOUT, 0};
    // ppoll, not poll: every architecture has ppoll, and arm64 and riscv64
    // have nothing else. A 32-bit ABI has it twice, for 64-bit and for
    // 32-bit times (ppoll_arch.hpp): the first is tried first, and the other
    // only where the kernel answers ENOSYS (it has no such call); from then
    // on the other is the one waited in. No timeout waits for as long as it
    // takes: the reader decides when there is room, and the process sleeps
    // until then; without one, both calls take the same arguments. With no
    // signal mask given, the kernel reads neither the mask nor its size.
    //
    // Where the ABI has one ppoll, `fallen_back` stays false and the
    // compiler leaves it out. It is a flag rather than the call's number in
    // a variable: given the number, SH's compiler puts the comparison in
    // the delay slot of the branch that leads to its use, which the check
    // of that compiler's fault (tests/superh), following no branch, refuses.
    bool fallen_back = false;
    for (;;) {
        long const result = sys::call(fallen_back ? sys::ppoll_fallback_call : sys::ppoll_call,
                                      reinterpret_cast<long>(&wanted), 1, 0, 0, 0);
        if (result >= 0) {
            // Any answer ends the wait, an error or hang-up included: the
            // next write tells what it was (EPIPE for a pipe without a
            // reader, EBADF for a closed descriptor).
            return Error::none;
        }
        if (-result == ENOSYS && !fallen_back && sys::ppoll_fallback_call != sys::ppoll_call) {
            fallen_back = true;
            continue;
        }
        if (-result != EINTR) {
            return from_errno(result);
        }
    }
}

}  // namespace platform::detail
