// Process entry: the first instructions the kernel runs in the new process.

#include "platform/entry.hpp"

#include <asm/unistd.h>

#define PLATFORM_TEXT(x) #x
#define PLATFORM_NUMBER(x) PLATFORM_TEXT(x)

// The kernel enters at _start with no return address on the stack: rsp points
// at argc and is 16-byte aligned (x86-64 psABI 3.4.1, "Initial Stack and
// Register State"). The call below pushes 8 bytes, so `main` starts with
// rsp + 8 a multiple of 16, exactly as the function-call ABI promises every
// function (psABI 3.2.2). Naked, because a compiled prologue would assume that
// promise had already been kept for _start itself.
extern "C" [[noreturn]] __attribute__((naked)) void _start()
{
    asm(
        // psABI 3.4.1: the deepest frame marks itself with a zero frame
        // pointer, for debuggers and unwinders walking the stack.
        "xor %ebp, %ebp\n\t"
        "call main\n\t"
        // exit_group(0), whatever `main` left in its registers.
        "xor %edi, %edi\n\t"
        "mov $" PLATFORM_NUMBER(__NR_exit_group) ", %eax\n\t"
        "syscall");
}
