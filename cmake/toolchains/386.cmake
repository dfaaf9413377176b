# hello for 386, built with Debian's g++-i686-linux-gnu.
# i686: the Pentium Pro's instruction set, with cmov, and no SSE.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(HELLO_ARCH i386)
set(HELLO_ARCH_FLAGS -march=i686)
