// The entry point on x86-64: the first instructions the kernel runs in the
// new process.
//
// The kernel enters at _start with no return address on the stack: rsp points
// at argc and is 16-byte aligned (x86-64 psABI, "Initial Stack and Register
// State"). The call pushes 8 bytes, so start_process begins with rsp + 8 a
// multiple of 16, exactly as the function-call ABI promises every function
// (x86-64 psABI, "The Stack Frame"). The deepest frame marks itself with a
// zero frame pointer, for debuggers and unwinders walking the stack (the
// same "Initial Stack and Register State").
// Written at file scope, not as a function, because any compiled prologue
// would assume that promise had already been kept for _start itself.

asm(".text\n"
    ".global _start\n"
    ".type _start, @function\n"
    "_start:\n"
    "    xor %ebp, %ebp\n"
    "    call start_process\n"
    ".size _start, . - _start\n");
