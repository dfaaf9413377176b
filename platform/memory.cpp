// The memory routines a compiler may call on its own. Code built without a C
// library still gets calls to memcpy and memset from the compiler: for copies
// whose size it does not know at compile time, and on some architectures
// (riscv64) for zeroing a structure. This defines both symbols; where nothing
// calls them, the linker drops them.
//
// Plain byte loops, kept plain: the build compiles this file so that the
// compiler does not recognise either loop and turn it back into a call to
// the very function it is in.

#include <cstddef>

extern "C" void* memcpy(void* destination, void const* source, std::size_t size)
{
    auto* to = static_cast<unsigned char*>(destination);
    auto const* from = static_cast<unsigned char const*>(source);
    for (std::size_t i = 0; i < size; ++i) {
        to[i] = from[i];
    }
    return destination;
}

extern "C" void* memset(void* destination, int value, std::size_t size)
{
    auto* to = static_cast<unsigned char*>(destination);
    for (std::size_t i = 0; i < size; ++i) {
        to[i] = static_cast<unsigned char>(value);
    }
    return destination;
}
