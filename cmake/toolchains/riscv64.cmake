# hello for riscv64, built with Debian's g++-riscv64-linux-gnu.
# RV64GC with the double-float calling convention, as Debian builds for.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CMAKE_CXX_COMPILER riscv64-linux-gnu-g++)
set(HELLO_ARCH riscv64)
set(HELLO_ARCH_FLAGS -march=rv64gc -mabi=lp64d)
