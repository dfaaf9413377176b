# The fixtures that run beside hello on a real kernel, built like hello for
# the platform this tree is configured for: the same compiler, options and
# platform layer, with no C library. Included by the top-level CMakeLists.txt
# after the hello target, in the native build and in every platform's cross
# build alike, so each platform with a kernel has its own in its build folder:
#   kernel-block-sigpipe   starts /hello with SIGPIPE blocked
#   kernel-register        leaves a value in a volatile register across a
#                          system call and says whether it came back; only
#                          where tests/kernel/register/<folder>.cpp exists for
#                          one of the row's folders under platform/arch/
set(hello_kernel_dir ${CMAKE_CURRENT_LIST_DIR})
# A fixture added for an architecture configures the build again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${hello_kernel_dir}/register)

# The register fixture's source for PLATFORM, in OUT: the first of its row's
# architecture folders that has one, as headers are found; empty where none.
function(hello_kernel_register_source platform out)
    foreach(folder IN LISTS HELLO_PLATFORM_${platform}_ARCH)
        if(EXISTS ${hello_kernel_dir}/register/${folder}.cpp)
            set(${out} ${hello_kernel_dir}/register/${folder}.cpp PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} "" PARENT_SCOPE)
endfunction()

function(hello_kernel_fixture name source)
    add_executable(${name} ${source} platform/start.cpp ${HELLO_START_ARCH} platform/memory.cpp)
    foreach(property INCLUDE_DIRECTORIES COMPILE_OPTIONS LINK_OPTIONS)
        get_target_property(value hello ${property})
        set_property(TARGET ${name} PROPERTY ${property} ${value})
    endforeach()
endfunction()

# Only a platform that boots on a kernel needs them.
if(HELLO_PLATFORM_${HELLO_PLATFORM}_KERNEL)
    hello_kernel_fixture(kernel-block-sigpipe ${hello_kernel_dir}/block_sigpipe.cpp)
    hello_kernel_register_source(${HELLO_PLATFORM} hello_kernel_register)
    if(hello_kernel_register)
        hello_kernel_fixture(kernel-register ${hello_kernel_register})
    endif()
endif()
