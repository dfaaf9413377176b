/* What a C programmer would write: the C library's puts, linked statically. */
#include <stdio.h>

int main(void)
{
    puts("Hello, World!");
    return 0;
}
