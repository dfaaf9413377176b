# The fixture of the check of the last resort (exit_trap.py), for every
# platform: the program itself, built exactly as greet is, with the
# compiler, options and platform layer of that platform's own build, but
# with a nop where its trap goes (nop/trap_arch.hpp, found first on the
# include path). Included by the top-level CMakeLists.txt after the greet
# target.
#   trap-nop   the check must fail it, naming what follows each exit call
greet_freestanding_executable(trap-nop
    main.cpp platform/start.cpp ${GREET_START_ARCH} platform/stream.cpp platform/broken_pipe.cpp
    platform/memory.cpp)
target_include_directories(trap-nop BEFORE PRIVATE ${CMAKE_CURRENT_LIST_DIR}/nop)
