/* Xtensa's <asm/errno.h>. Debian 12's kernel headers have no folder for
   Xtensa, whose kernel keeps no header of its own for this: it takes the
   generic one. */
#pragma once
#include <asm-generic/errno.h>
