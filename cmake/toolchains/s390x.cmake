# hello for s390x, built with Debian's g++-s390x-linux-gnu.
# z196, the oldest model Debian's s390x builds for.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(HELLO_ARCH s390x)
set(HELLO_ARCH_FLAGS -march=z196)
