#include "full_pipe.hpp"

#include "system.hpp"

#include <asm/errno.h>
#include <cstddef>
#include <initializer_list>

namespace init {

namespace {

constexpr std::size_t block_size = 4096;

}  // namespace

long fill(long fd)
{
    char block[block_size];
    for (char& byte : block) {
        byte = '.';
    }
    long filled = 0;
    for (long const size : {static_cast<long>(sizeof(block)), 1L}) {
        for (;;) {
            long const count = sys::write(fd, block, size);
            if (count <= 0) {
                break;
            }
            filled += count;
        }
    }
    return filled;
}

Written drain(long fd, Child& child, long filled)
{
    Written after{};
    char block[block_size];
    long total = 0;
    for (;;) {
        long const count = sys::read(fd, block, sizeof(block));
        if (count == -EAGAIN && child.pause()) {
            continue;
        }
        if (count <= 0) {
            return after;
        }
        for (long i = 0; i < count; ++i, ++total) {
            if (total >= filled) {
                after.take(&block[i], 1);
            }
        }
    }
}

}  // namespace init
