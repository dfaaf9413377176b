#pragma once

// The error value of an output operation. Operations return it next to the
// byte count instead of throwing: this code runs without exceptions.

namespace platform {

enum class Error : int {
    none = 0,

    // A write that accepted no bytes and reported no error: the output has
    // ended unexpectedly, and trying again could loop forever.
    unexpected_end_of_output = -1,

    // A line too long for the formatting buffer; nothing was written.
    line_too_long = -2,

    // Any positive value is the errno value the kernel returned, such as
    // EIO (5) or ENOSPC (28).
};

// The error for a negated errno value returned by a system call.
constexpr Error from_errno(long negated)
{
    return static_cast<Error>(-negated);
}

}  // namespace platform
