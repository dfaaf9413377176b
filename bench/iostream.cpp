// What a C++ programmer would write: iostreams, linked statically.
#include <iostream>

int main()
{
    std::cout << "Hello, World!" << std::endl;
}
