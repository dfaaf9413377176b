# hello for arm-v7, built with Debian's g++-arm-linux-gnueabihf.
# ARM state (-marm), not Thumb-2: there r7 is the frame pointer, and r7 carries
# the system-call number. ARMv7-A with the hard-float calling convention.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(HELLO_ARCH arm)
set(HELLO_ARCH_FLAGS -march=armv7-a -marm -mfpu=vfpv3-d16 -mfloat-abi=hard)
