#include "platform/stream.hpp"

#include "platform/syscall.hpp"

#include <asm/errno.h>
#include <asm/poll.h>
#include <asm/unistd.h>

namespace platform::detail {

Error wait_until_writable(Stream stream)
{
    pollfd wanted{stream.fd, POLLOUT, 0};
    for (;;) {
        // A timeout of -1 waits for as long as it takes: the reader decides
        // when there is room, and the process sleeps until then.
        long const result = sys::call(__NR_poll, reinterpret_cast<long>(&wanted), 1, -1);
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
