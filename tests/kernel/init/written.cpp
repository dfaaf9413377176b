#include "written.hpp"

#include "system.hpp"

namespace init {

void Written::take(char const* from, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i, ++total) {
        if (total < kept) {
            bytes[total] = from[i];
        }
    }
}

Written read_all(long fd)
{
    Written written{};
    char buffer[Written::kept];
    for (;;) {
        long const count = sys::read(fd, buffer, sizeof(buffer));
        if (count <= 0) {
            return written;
        }
        written.take(buffer, static_cast<std::size_t>(count));
    }
}

}  // namespace init
