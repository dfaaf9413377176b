/* Hexagon's <asm/unistd.h>. Debian 12's kernel headers have no folder for
   Hexagon. Hexagon has no system-call table of its own: it uses the generic
   one, include/uapi/asm-generic/unistd.h, with 32-bit longs, and asks for the
   calls with 32-bit times besides the 64-bit ones, ppoll among them
   (arch/hexagon/include/uapi/asm/unistd.h). */
#pragma once
/* The kernel's own name, which the generic table tests: a macro, and
   reserved, as kernel headers' names are. */
/* NOLINTNEXTLINE(cppcoreguidelines-macro-usage,bugprone-reserved-identifier) */
#define __ARCH_WANT_TIME32_SYSCALLS
#include <asm/bitsperlong.h>
#include <asm-generic/unistd.h>
