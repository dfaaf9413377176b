# hello for arm64, built with Debian's g++-aarch64-linux-gnu.
# ARMv8.0-A, as the Cortex-A53 has.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(HELLO_ARCH aarch64)
set(HELLO_ARCH_FLAGS -march=armv8-a)
