// The entry point on sparc64: the first instructions the kernel runs in the
// new process.
//
// The kernel enters at _start with the stack pointer (o6) pointing, less the
// stack bias of 2047, at the 128-byte area where the register window of the
// deepest frame is saved, with argc above it (SPARC V9 psABI, "Process
// Stack and Registers" under "Process Initialization"). A called function
// may store its register arguments in the six doublewords above its caller's
// save area, so the entry code makes a minimal frame of its own first: 176
// bytes, the 16 doublewords of the save area and those six (SPARC V9 psABI,
// "The Stack Frame" under "Function Calling Sequence"); 176 is a multiple of
// 16, so the stack stays as aligned as the kernel left it, the 16 bytes that
// section asks of the stack pointer, less the bias, at every call. The frame
// is made in the call's delay slot, which runs before start_process does. A
// zero frame pointer (i6) ends the chain of frames for debuggers walking the
// stack. At file scope, so that no compiled prologue runs first.

asm(".text\n"
    ".global _start\n"
    ".type _start, #function\n"
    "_start:\n"
    "    mov %g0, %fp\n"
    "    call start_process\n"
    "    sub %sp, 176, %sp\n"
    ".size _start, . - _start\n");
