# hello for arm-v6, built with Debian's g++-arm-linux-gnueabi.
# ARM state (-marm), as for every ARM platform. The ARM1176 of the first
# Raspberry Pi, with the soft-float calling convention of g++-arm-linux-gnueabi.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv6l)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)
set(HELLO_ARCH arm)
set(HELLO_ARCH_FLAGS -mcpu=arm1176jzf-s -marm -mfloat-abi=soft)
