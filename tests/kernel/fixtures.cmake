# The fixtures that run beside hello on a real kernel, built like hello for
# the platform this tree is configured for: the same compiler, options and
# platform layer, with no C library. Included by the top-level CMakeLists.txt
# after the hello target, in the native build and in every platform's cross
# build alike, so each platform's build folder holds its own:
#   kernel-block-sigpipe   starts /hello with SIGPIPE blocked
#   kernel-register        leaves a value in a volatile register across a
#                          system call and says whether it came back; only
#                          where tests/kernel/register/<arch folder>.cpp exists
set(hello_kernel_dir ${CMAKE_CURRENT_LIST_DIR})

function(hello_kernel_fixture name source)
    add_executable(${name} ${source} platform/start.cpp ${HELLO_START_ARCH} platform/memory.cpp)
    foreach(property INCLUDE_DIRECTORIES COMPILE_OPTIONS LINK_OPTIONS)
        get_target_property(value hello ${property})
        set_property(TARGET ${name} PROPERTY ${property} ${value})
    endforeach()
endfunction()

hello_kernel_fixture(kernel-block-sigpipe ${hello_kernel_dir}/block_sigpipe.cpp)
list(GET HELLO_PLATFORM_${HELLO_PLATFORM}_ARCH 0 hello_kernel_arch)
if(EXISTS ${hello_kernel_dir}/register/${hello_kernel_arch}.cpp)
    hello_kernel_fixture(kernel-register ${hello_kernel_dir}/register/${hello_kernel_arch}.cpp)
endif()
