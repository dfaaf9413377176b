#pragma once

// Where a process is, as its files in /proc tell.

namespace init {

// Where the program, named greet, is.
enum class Where {
    // Asleep in ppoll: its state in /proc/PID/stat is S (an interruptible
    // sleep, where greet has only its ppoll), and /proc/PID/syscall, where
    // the kernel has it, names ppoll.
    in_ppoll,
    // Ended: a zombie (Z) until the harness reaps it.
    ended,
    // Anywhere else.
    elsewhere,
};

Where where_is(long pid);

}  // namespace init
