/* Hexagon's <asm/bitsperlong.h>. Debian 12's kernel headers have no folder
   for Hexagon, whose longs are 32 bits wide
   (arch/hexagon/include/uapi/asm/bitsperlong.h). */
#pragma once
/* The kernel's own name, which the generic headers test: a macro, and
   reserved, as kernel headers' names are. */
/* NOLINTNEXTLINE(cppcoreguidelines-macro-usage,bugprone-reserved-identifier) */
#define __BITS_PER_LONG 32
#include <asm-generic/bitsperlong.h>
