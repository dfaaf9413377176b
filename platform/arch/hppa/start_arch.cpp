// The entry point on hppa (32-bit PA-RISC): the first instructions the kernel
// runs in the new process.
//
// The stack grows upward: sp (r30) points just past the last word in use,
// and a called function finds its caller's frame marker below sp (the
// return pointer it saves at -20(sp), the previous sp at -4(sp)) and the
// caller's argument words below that. The kernel enters at _start with sp
// rounded up to a multiple of 64 (arch/parisc/include/asm/processor.h,
// start_thread), the alignment a caller must keep at every call (PA-RISC
// Procedure Calling Conventions Reference Manual, "Stack Frame"), but what
// lies below it is the kernel's argument and environment tables. So the
// entry makes a 64-byte frame of its own above sp for start_process to use,
// with a zero previous sp to end the chain for debuggers. Compiled code
// reaches its data through dp (r27), which must hold $global$, the linker's
// data pointer, before any of it runs. bl leaves the return address in rp
// (r2); the instruction after it is its delay slot. At file scope, so that
// no compiled prologue runs first.

asm(".text\n"
    ".global _start\n"
    ".type _start, @function\n"
    "_start:\n"
    "    ldil L%$global$, %dp\n"
    "    ldo R%$global$(%dp), %dp\n"
    "    ldo 64(%sp), %sp\n"
    "    bl start_process, %rp\n"
    "    stw %r0, -4(%sp)\n"
    ".size _start, . - _start\n");
