/* Debian has no C library built for 32-bit RISC-V, and its riscv64 one's
   <gnu/stubs.h> includes this file's name when the compiler builds for
   32-bit RISC-V with double-precision floating-point arguments (-mabi=ilp32d),
   as riscv32 is. Only the C++ library's headers include it here, for
   declarations this program never uses, so it is empty: the program calls no
   C library function, stubbed or not. */
