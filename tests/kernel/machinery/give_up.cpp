// A stand-in for greet that gives up at its first EAGAIN: it writes the line
// once and exits 0 whatever the write answered, never waiting for room. On
// a full non-blocking pipe it writes nothing, and the harness's cases that
// wait there (restart, continued-twenty-times) must fail it on a real
// kernel for that reason (tests/kernel/machinery.cmake). Its end is the one
// a program has that takes a wait the kernel refuses (ENOSYS, where it has
// no such call) for the end of its attempt.

#include "platform/entry.hpp"
#include "platform/syscall.hpp"

#include <asm/unistd.h>
#include <string_view>

void main()
{
    std::string_view const line = "Hello, World!\n";
    platform::sys::call(__NR_write, 1, reinterpret_cast<long>(line.data()),
                        static_cast<long>(line.size()));
}
