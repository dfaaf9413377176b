# The programs that run beside greet on a real kernel, built like greet for
# the platform this tree is configured for: the same compiler, options and
# platform layer, with no C library. Included by the top-level CMakeLists.txt
# after the greet target, in the native build and in every platform's cross
# build alike, so each platform with a kernel has its own in its build folder:
#   kernel-init       the initial ramdisk's /init, which runs the case table
#                     (tests/kernel/init); the native one also runs on the
#                     build machine, for the machinery tests
#   kernel-register   leaves values in registers the kernel may change
#                     across a system call and says which came back; only
#                     where tests/kernel/register/ has one for one of the
#                     row's folders under platform/arch/
#   kernel-give-up    a stand-in for greet that gives up at its first
#                     EAGAIN (tests/kernel/machinery/give_up.cpp), which the
#                     cases that wait on a full pipe must fail
set(greet_kernel_dir ${CMAKE_CURRENT_LIST_DIR})
# A fixture added for an architecture configures the build again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${greet_kernel_dir}/register)

# The register fixture's source for PLATFORM, in OUT: for the first of its
# row's architecture folders that has one, as headers are found,
# register/<folder>.<kernel>.cpp, where what it asserts holds on the kernel
# of the row's kernel column alone, or else register/<folder>.cpp; empty
# where none. (On sparc64's kernel a 32-bit SPARC program sees xcc's carry
# set by a failed call, where the 32-bit kernel sets icc's alone.)
function(greet_kernel_register_source platform out)
    set(kernel ${GREET_PLATFORM_${platform}_KERNEL})
    foreach(folder IN LISTS GREET_PLATFORM_${platform}_ARCH)
        foreach(name IN ITEMS ${folder}.${kernel} ${folder})
            if(EXISTS ${greet_kernel_dir}/register/${name}.cpp)
                set(${out} ${greet_kernel_dir}/register/${name}.cpp PARENT_SCOPE)
                return()
            endif()
        endforeach()
    endforeach()
    set(${out} "" PARENT_SCOPE)
endfunction()

# Compiled as greet is, and linked as it is but for its layout: these have
# data of their own, writable, which greet has not, so they are linked as
# ordinary static executables, without --nmagic and the architecture's
# additions to the linker's script, which put everything in one segment and
# gp's table beside the read-only data (alpha's link_arch.ld). Like greet,
# they link no library, not even the compiler's own: hppa, say, calls
# through a function pointer with libgcc's $$dyncall, so they make no such
# call. What differs between architectures in the system calls that only
# they make (clone, the wait for a child, the wait for a signal) is in
# init/arch/, in folders named as the platform layer's and searched in the
# same order, the platform's folders and then the generic one.
set(greet_kernel_arch_dirs)
foreach(folder IN LISTS GREET_PLATFORM_${GREET_PLATFORM}_ARCH ITEMS generic)
    if(IS_DIRECTORY ${greet_kernel_dir}/init/arch/${folder})
        list(APPEND greet_kernel_arch_dirs ${greet_kernel_dir}/init/arch/${folder})
    endif()
endforeach()
function(greet_kernel_fixture name)
    add_executable(${name} ${ARGN} ${greet_kernel_dir}/string.cpp
                   platform/start.cpp ${GREET_START_ARCH} platform/memory.cpp)
    foreach(property INCLUDE_DIRECTORIES COMPILE_OPTIONS LINK_OPTIONS)
        get_target_property(value greet ${property})
        if(property STREQUAL "LINK_OPTIONS")
            list(FILTER value EXCLUDE REGEX "^LINKER:(--nmagic|-T,)")
        endif()
        set_property(TARGET ${name} PROPERTY ${property} ${value})
    endforeach()
    target_include_directories(${name} PRIVATE ${greet_kernel_arch_dirs})
endfunction()

# As platform/memory.cpp is, for the same reason.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${greet_kernel_dir}/string.cpp PROPERTIES
                                COMPILE_OPTIONS -fno-tree-loop-distribute-patterns)
endif()

# Only a platform that boots on a kernel needs them.
if(GREET_PLATFORM_${GREET_PLATFORM}_KERNEL)
    set(init ${greet_kernel_dir}/init)
    greet_kernel_fixture(kernel-init
        ${init}/main.cpp ${init}/cases.cpp ${init}/child.cpp ${init}/full_pipe.cpp
        ${init}/line.cpp ${init}/proc.cpp ${init}/verdict.cpp ${init}/written.cpp
        platform/stream.cpp platform/broken_pipe.cpp)
    greet_kernel_fixture(kernel-give-up ${greet_kernel_dir}/machinery/give_up.cpp)
    greet_kernel_register_source(${GREET_PLATFORM} greet_kernel_register)
    if(greet_kernel_register)
        greet_kernel_fixture(kernel-register ${greet_kernel_register})
    endif()
endif()
