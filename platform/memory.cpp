// The memory copy the compiler may call on its own. Code built without a C
// library still gets calls to memcpy from the compiler, for copies whose size
// it does not know at compile time; this defines the symbol.

#include <cstddef>

extern "C" void* memcpy(void* destination, void const* source, std::size_t size)
{
    // rep movsb copies rcx bytes from [rsi] to [rdi], upwards: the direction
    // flag is clear on entry to every function (x86-64 psABI 3.2.1). Written
    // as one instruction so that no compiler can turn a copying loop here
    // back into a call to memcpy itself.
    void* const result = destination;
    asm volatile("rep movsb"
                 : "+D"(destination), "+S"(source), "+c"(size)
                 :
                 : "memory");
    return result;
}
