# Every configured platform whose row names a kernel, booted on that Debian
# architecture's own kernel under full-system emulation (see boot.sh):
#   kernel/fetch/<debian arch>   fetches the kernel and busybox once into the
#                                cache (a fixture for the boots)
#   kernel/<platform>/boot       boots the case table, a fixture for
#   kernel/<platform>/<case>     each case of init.sh, read from its console
#   kernel/<platform>/as-init    boots the program itself as the kernel's /init
# The cache is outside the build folder, so that every build folder shares
# one fetch.
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(hello_kernel_cache_default $ENV{XDG_CACHE_HOME}/hello-kernels)
else()
    set(hello_kernel_cache_default $ENV{HOME}/.cache/hello-kernels)
endif()
set(HELLO_KERNEL_CACHE ${hello_kernel_cache_default} CACHE PATH
    "Where the kernels for the full-system boots are fetched to, shared by build folders")

set(kernel_dir ${CMAKE_CURRENT_LIST_DIR})
set(kernel_table ${kernel_dir}/kernels.table)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kernel_table} ${kernel_dir}/init.sh)

# The Debian architectures the kernels table has a row for.
file(STRINGS ${kernel_table} kernel_rows REGEX "^[^#]")
set(kernel_archs)
foreach(row IN LISTS kernel_rows)
    string(REGEX REPLACE "^ *([^ |]+).*" "\\1" name "${row}")
    list(APPEND kernel_archs ${name})
endforeach()

# The case names, from init.sh's own table, so that the two cannot differ.
file(STRINGS ${kernel_dir}/init.sh kernel_check_lines REGEX "^ *check [a-z-]+ ")
set(kernel_cases)
foreach(line IN LISTS kernel_check_lines)
    string(REGEX REPLACE "^ *check ([a-z-]+) .*" "\\1" name "${line}")
    list(APPEND kernel_cases ${name})
endforeach()

# A boot may wait for others on a 2-core machine: boot.sh's deadline
# (60 s) ends a hung one well before this backstop.
set(kernel_boot_properties SKIP_RETURN_CODE 77 TIMEOUT 90 PROCESSORS 1)
set(kernel_fetched)
foreach(platform IN LISTS HELLO_PLATFORM_LIST)
    set(arch ${HELLO_PLATFORM_${platform}_KERNEL})
    if(NOT arch)
        continue()
    endif()
    if(NOT arch IN_LIST kernel_archs)
        message(FATAL_ERROR "platforms.table: ${platform}'s kernel is ${arch}, "
                            "which tests/kernel/kernels.table has no row for; known are ${kernel_archs}")
    endif()
    if(NOT arch IN_LIST kernel_fetched)
        list(APPEND kernel_fetched ${arch})
        add_test(NAME kernel/fetch/${arch}
                 COMMAND bash ${kernel_dir}/fetch.sh ${HELLO_KERNEL_CACHE} ${kernel_table} ${arch})
        set_tests_properties(kernel/fetch/${arch} PROPERTIES
            FIXTURES_SETUP kernel-${arch} SKIP_RETURN_CODE 77 TIMEOUT 900)
    endif()

    # The program and its fixtures, as the platform's build made them.
    hello_kernel_register_source(${platform} register_source)
    set(has_register FALSE)
    if(register_source)
        set(has_register TRUE)
    endif()
    if(platform STREQUAL "amd64")
        set(fixtures $<TARGET_FILE:kernel-block-sigpipe>)
        if(has_register)
            list(APPEND fixtures $<TARGET_FILE:kernel-register>)
        endif()
    else()
        set(fixtures ${PROJECT_BINARY_DIR}/platforms/${platform}/kernel-block-sigpipe)
        if(has_register)
            list(APPEND fixtures ${PROJECT_BINARY_DIR}/platforms/${platform}/kernel-register)
        endif()
    endif()
    set(boot bash ${kernel_dir}/boot.sh)
    set(where ${kernel_table} ${HELLO_KERNEL_CACHE} ${arch})
    set(programs ${HELLO_PLATFORM_${platform}_BINARY} ${fixtures})
    set(work ${PROJECT_BINARY_DIR}/kernel/${platform})

    add_test(NAME kernel/${platform}/boot COMMAND ${boot} cases ${where} ${work}/cases ${programs})
    add_test(NAME kernel/${platform}/as-init COMMAND ${boot} init ${where} ${work}/init ${programs})
    set_tests_properties(kernel/${platform}/boot kernel/${platform}/as-init PROPERTIES
        FIXTURES_REQUIRED kernel-${arch} ${kernel_boot_properties})
    set_tests_properties(kernel/${platform}/boot PROPERTIES FIXTURES_SETUP kernel-${platform}-boot)

    # The register fixture, run under qemu-user instead of a kernel on
    # purpose, must tell the two apart, and fail.
    if(has_register)
        list(GET fixtures 1 register)
        add_test(NAME kernel/${platform}/register-fails-under-qemu-user
                 COMMAND bash ${kernel_dir}/machinery/expect.sh 1 "kept its value across"
                         ${HELLO_PLATFORM_${platform}_EMULATOR} -cpu ${HELLO_PLATFORM_${platform}_CPU} ${register})
        set_tests_properties(kernel/${platform}/register-fails-under-qemu-user PROPERTIES TIMEOUT 20)
    endif()

    foreach(name IN LISTS kernel_cases)
        if(name STREQUAL "register" AND NOT has_register)
            continue()
        endif()
        add_test(NAME kernel/${platform}/${name}
                 COMMAND bash ${kernel_dir}/case.sh ${work}/cases/console.log ${name})
        set_tests_properties(kernel/${platform}/${name} PROPERTIES
            FIXTURES_REQUIRED kernel-${platform}-boot SKIP_RETURN_CODE 77 TIMEOUT 10)
    endforeach()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/machinery.cmake)
