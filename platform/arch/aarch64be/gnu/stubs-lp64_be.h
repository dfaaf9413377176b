/* Debian has no C library built for big-endian AArch64, and its arm64 one's
   <gnu/stubs.h> includes this file's name when the compiler builds
   big-endian (-mbig-endian), as arm64be is. Only the C++ library's headers
   include it here, for declarations this program never uses, so it is
   empty: the program calls no C library function, stubbed or not. */
