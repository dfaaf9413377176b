// The one string routine a compiler calls on its own in the programs beside
// greet on a real kernel: strlen, for the length of a literal made into a
// std::string_view, which clang leaves to a call where GCC works it out as
// it compiles. Like platform/memory.cpp, a plain loop, kept plain: the build
// compiles this file so that GCC does not see the loop for what it is and
// call strlen in it; clang leaves a function of that name alone.

#include <cstddef>

extern "C" std::size_t strlen(char const* text)
{
    std::size_t size = 0;
    while (text[size] != '\0') {
        ++size;
    }
    return size;
}
