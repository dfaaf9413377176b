#pragma once

#include "platform/broken_pipe.hpp"
#include "platform/error.hpp"
#include "platform/syscall.hpp"

#include <asm/errno.h>
#include <asm/unistd.h>
#include <cstddef>
#include <span>

namespace platform {

// An output stream: a file descriptor the process was given, written with
// the write system call and never buffered.
struct Stream {
    int fd;
};

// Standard output, file descriptor 1, opened by whoever started the process.
inline constexpr Stream standard_output{1};

// What a write achieved: how many bytes went out, and why it stopped short.
struct WriteResult {
    std::size_t count;
    Error error;
};

namespace detail {

// Blocks until `stream` can take more bytes. Out of line: it is reached only
// when a non-blocking descriptor is full.
Error wait_until_writable(Stream stream);

}  // namespace detail

// Writes all of `bytes` to `stream`, as one request: a short write is
// continued from where it stopped, an interrupted one is retried, and when a
// non-blocking descriptor is full it waits until the descriptor is writable.
// It stops at the first error, or at a write that accepts nothing. A broken
// pipe does not return: it ends the process by SIGPIPE.
[[gnu::always_inline]] inline WriteResult write(Stream stream, std::span<const char> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        long const result =
            sys::call(__NR_write, stream.fd, reinterpret_cast<long>(bytes.data() + done),
                      static_cast<long>(bytes.size() - done));
        if (result > 0) {
            done += static_cast<std::size_t>(result);
            continue;
        }
        if (result == 0) {
            return {done, Error::unexpected_end_of_output};
        }
        switch (-result) {
        case EINTR:
            // A signal came before any byte was written: write them again.
            continue;
        case EAGAIN:  // the same number as EWOULDBLOCK on Linux
            if (Error const error = detail::wait_until_writable(stream); error != Error::none) {
                return {done, error};
            }
            continue;
        case EPIPE:
            exit_by_broken_pipe();
        default:
            return {done, from_errno(result)};
        }
    }
    return {done, Error::none};
}

}  // namespace platform
