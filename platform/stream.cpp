#include "platform/stream.hpp"

#include "platform/syscall.hpp"
#include "ppoll_arch.hpp"

#include <asm/errno.h>
#include <asm/poll.h>

namespace platform::detail {

Error wait_until_writable(Stream stream)
{
    pollfd wanted{stream.fd, POLLOUT, 0};
    for (;;) {
        // ppoll, not poll: every architecture has ppoll (riscv32 as
        // ppoll_time64, ppoll_arch.hpp), and arm64 and riscv64 have nothing
        // else. No timeout waits for as long as it
        // takes: the reader decides when there is room, and the process
        // sleeps until then. With no signal mask given, the kernel reads
        // neither the mask nor its size.
        long const result = sys::call(sys::ppoll_call, reinterpret_cast<long>(&wanted), 1, 0, 0, 0);
        if (result >= 0) {
            // Any answer ends the wait, an error or hang-up included: the
            // next write tells what it was (EPIPE for a pipe without a
            // reader, EBADF for a closed descriptor).
            return Error::none;
        }
        if (-result != EINTR) {
            return from_errno(result);
        }
    }
}

}  // namespace platform::detail
