// The entry point on RISC-V, riscv64 and riscv32 alike: the first
// instructions the kernel runs in the new process.
//
// The linker may turn accesses to data near __global_pointer$ into single
// instructions relative to gp, so gp must hold that address before any
// compiled code runs; its own load must not be relaxed, or it would be made
// relative to the gp it is setting (RISC-V ELF psABI, "Global-pointer
// relaxation"). The kernel enters with sp pointing at argc and rounded down to
// a multiple of 16 (fs/binfmt_elf.c, create_elf_tables), the alignment the
// calling convention keeps at every call (RISC-V psABI, "Integer Calling
// Convention"). A zero frame pointer (s0) and return address mark the deepest
// frame. At file scope, so that no compiled prologue runs first.

asm(".text\n"
    ".global _start\n"
    ".type _start, @function\n"
    "_start:\n"
    "    .option push\n"
    "    .option norelax\n"
    "    lla gp, __global_pointer$\n"
    "    .option pop\n"
    "    li s0, 0\n"
    "    li ra, 0\n"
    "    call start_process\n"
    ".size _start, . - _start\n");
