// The entry point on 32-bit Power: the first instructions the kernel runs in
// the new process.
//
// The code is built without a small data area or a GOT, so neither r13 nor a
// GOT pointer needs setting, and r2 is the thread pointer, which nothing here
// uses. What a caller must give the function it calls is a stack frame: the
// stack pointer r1 16-byte aligned, pointing at a back-chain word, with the
// word above it free for the callee to save its link register in (PowerPC
// Processor Supplement to the System V ABI, "Stack Frame"). So r1 is made
// 16-byte aligned and given a 16-byte frame whose back chain is null, which
// marks it as the deepest frame. At file scope: GCC ignores `naked` on this
// architecture, and no compiled prologue may run first.

asm(".text\n"
    ".global _start\n"
    ".type _start, @function\n"
    "_start:\n"
    "    clrrwi 1, 1, 4\n"
    "    li 0, 0\n"
    "    stwu 0, -16(1)\n"
    "    bl start_process\n"
    ".size _start, . - _start\n");
