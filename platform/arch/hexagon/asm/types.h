/* Hexagon's <asm/types.h>. Debian 12's kernel headers have no folder for
   Hexagon, whose kernel keeps no header of its own for this: it takes the
   generic one. */
#pragma once
#include <asm-generic/int-ll64.h>
