# hello for arm-v5, built with Debian's g++-arm-linux-gnueabi.
# ARM state (-marm), as for every ARM platform: ARMv5TE, such as the ARM926.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv5tel)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)
set(HELLO_ARCH arm)
set(HELLO_ARCH_FLAGS -march=armv5te -marm -mfloat-abi=soft)
