// The entry point on s390x: the first instructions the kernel runs in the new
// process.
//
// The kernel enters with r15, the stack pointer, pointing at argc. A caller
// must give the function it calls a 160-byte register save area at the top
// of the stack, whose first doubleword is the back chain (s390x ELF ABI
// supplement, "Stack Frame"); this one is the deepest, so its back chain is
// zero. 160 is a multiple of 8, so r15 keeps the 8-byte alignment that the
// same section asks of it. brasl leaves the return address in r14, as every call does. At file
// scope: GCC ignores `naked` on this architecture, and no compiled prologue
// may run first.

asm(".text\n"
    ".global _start\n"
    ".type _start, @function\n"
    "_start:\n"
    "    aghi %r15, -160\n"
    "    xc 0(8,%r15), 0(%r15)\n"
    "    brasl %r14, start_process\n"
    ".size _start, . - _start\n");
