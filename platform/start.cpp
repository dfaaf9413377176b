// What the process does between its first instructions and its end. The
// architecture's start_arch.cpp holds the entry point the kernel jumps to; it
// sets up what that architecture's ABI asks of a caller and calls this.

#include "platform/entry.hpp"
#include "platform/process.hpp"

extern "C" [[noreturn]] void start_process()
{
    main();
    platform::exit_process(0);
}
