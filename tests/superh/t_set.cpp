// A fixture for the T-bit check (t_bit.py), built exactly as greet is for an
// SH platform: the loop of stale_t.cpp written by hand with the test in
// place, in the shapes the check must let through. The test sets T, an
// instruction that keeps T comes between it and its branch, and the slot of
// bt/s sets T for the branch after it; the loop starts at a label, with its
// own tests. main's literal pool holds the two values, whose halfwords objdump
// shows as bt and bt/s: the check must take them for data. Exits 0 when the
// digits come out right, 3 when they do not.

#include "platform/entry.hpp"
#include "platform/process.hpp"

// hex_digits(value, digits) -> count, at file scope so that no compiled code
// comes between. The arguments come in r4 and r5 and the result goes back in
// r0, and r0 to r7 and T are the callee's to change: the GNU tools' calling
// convention for SH (GNUPro Embedded Development, "Calling conventions for
// Hitachi SH").
asm(".text\n"
    ".global hex_digits\n"
    ".type hex_digits, @function\n"
    "hex_digits:\n"
    "    mov #0, r2\n"
    "    mov #8, r7\n"
    "1:  mov r4, r0\n"
    "    and #15, r0\n"
    "    mov.b r0, @r5\n"
    "    shlr2 r4\n"
    "    add #1, r2\n"
    "    shlr2 r4\n"
    "    tst r4, r4\n"
    "    add #1, r5\n"
    "    bt/s 2f\n"
    "    cmp/ge r7, r2\n"
    "    bf 1b\n"
    "2:  rts\n"
    "    mov r2, r0\n"
    ".size hex_digits, . - hex_digits\n");

extern "C" int hex_digits(unsigned value, unsigned char* digits);

void main()
{
    unsigned char digits[8];
    bool const right = hex_digits(0x89fe, digits) == 4 && digits[0] == 0xe && digits[3] == 8 &&
        hex_digits(0x8dfe89fe, digits) == 8 && digits[7] == 8;
    platform::exit_process(right ? 0 : 3);
}
