# hello for ppc64le, built with Debian's g++-powerpc64le-linux-gnu.
# POWER8, the oldest processor little-endian ppc64 Linux runs on; ELFv2.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CMAKE_CXX_COMPILER powerpc64le-linux-gnu-g++)
set(HELLO_ARCH powerpc64le)
set(HELLO_ARCH_FLAGS -mcpu=power8)
