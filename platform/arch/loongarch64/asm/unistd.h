/* LoongArch's <asm/unistd.h>. Debian 12's kernel headers have no folder for
   LoongArch. LoongArch has no system-call table of its own: it uses the
   generic one, include/uapi/asm-generic/unistd.h, with 64-bit longs; the
   calls it adds by choice are none this program makes. */
#pragma once
#include <asm/bitsperlong.h>
#include <asm-generic/unistd.h>
