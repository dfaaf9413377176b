# hello for mips64le, built with Debian's g++-mips64el-linux-gnuabi64.
# The n64 ABI, without abicalls: a fixed-address executable that needs no gp
# and no GOT.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(CMAKE_CXX_COMPILER mips64el-linux-gnuabi64-g++)
set(HELLO_ARCH mips64)
set(HELLO_ARCH_FLAGS -march=mips64r2 -mabi=64 -mno-abicalls -fno-pic)
