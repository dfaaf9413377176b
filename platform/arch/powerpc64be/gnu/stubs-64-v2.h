/* Debian's big-endian 64-bit Power C library is built for the ELF V1 ABI, and
   its <gnu/stubs.h> includes this file's name when the compiler builds for
   ELF V2 (-mabi=elfv2), as ppc64 is. Only the C++ library's headers include
   it here, for declarations this program never uses, so it is empty: the
   program calls no C library function, stubbed or not. */
