// A fixture for the T-bit check (t_bit.py), built exactly as greet is for an
// SH platform: the loop of the SH compiler's fault. Debian 12's
// sh4-linux-gnu-gcc 12.2.0-13 drops the test of `value` before the loop's
// exit branch (its sh_treg_combine2 pass), which then branches on a T left by
// earlier code: the loop stops after one or two digits. Exits 0 when the
// digits come out right, 3 when they do not; the test says which the check
// must find.

#include "platform/entry.hpp"
#include "platform/process.hpp"

namespace {

// The hexadecimal digits of `value`, lowest first: at least one, at most eight.
[[gnu::noinline]] int hex_digits(unsigned value, unsigned char* digits)
{
    int count = 0;
    do {
        digits[count++] = value & 15;
        value >>= 4;
    } while (value && count < 8);
    return count;
}

}  // namespace

void main()
{
    // Hidden from the optimiser, so that the loop runs here rather than at
    // compile time.
    unsigned value = 0x12345;
    asm("" : "+r"(value));
    unsigned char digits[8];
    bool const right = hex_digits(value, digits) == 5 && digits[0] == 5 && digits[4] == 1;
    platform::exit_process(right ? 0 : 3);
}
