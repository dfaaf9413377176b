// The entry point on 32-bit SPARC, V8 and V8+ alike: the first instructions
// the kernel runs in the new process.
//
// The kernel enters at _start with the stack pointer (o6) pointing at the
// 64-byte area where the register window of the deepest frame is saved, with
// argc above it (arch/sparc/include/asm/processor_32.h, start_thread; the
// 64-bit kernel's start_thread32 does the same for a 32-bit process). A
// called function may store the hidden structure-return word and its six
// register arguments in the seven words above its caller's save area, so the
// entry code makes a minimal frame of its own first: 92 bytes, the 16 words
// of the save area, that word and those six, rounded up to 96, since the
// stack pointer must be a multiple of 8 at every call (SPARC psABI, "The
// Stack Frame" under "Function Calling Sequence"). The frame is made in the
// call's delay slot, which runs before start_process does. A zero frame
// pointer (i6) ends the chain of frames for debuggers walking the stack. At
// file scope, so that no compiled prologue runs first.

asm(".text\n"
    ".global _start\n"
    ".type _start, #function\n"
    "_start:\n"
    "    mov %g0, %fp\n"
    "    call start_process\n"
    "    sub %sp, 96, %sp\n"
    ".size _start, . - _start\n");
