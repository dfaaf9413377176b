/* LoongArch's <asm/bitsperlong.h>. Debian 12's kernel headers have no folder
   for LoongArch. Its longs are 64 bits wide, which the generic header must
   be told: without it, it would take them for 32 bits where the compiler
   does not say, and pick the 32-bit system-call names. */
#pragma once
/* The kernel's own name, which the generic headers test: a macro, and
   reserved, as kernel headers' names are. */
/* NOLINTNEXTLINE(cppcoreguidelines-macro-usage,bugprone-reserved-identifier) */
#define __BITS_PER_LONG 64
#include <asm-generic/bitsperlong.h>
