# Every configured platform whose record names a kernel, booted on it under
# full-system emulation (see boot.sh):
#   kernel/fetch/<kernel>        fetches a Debian kernel once into the cache
#                                (a fixture for the boots)
#   kernel/source                fetches and unpacks Debian's kernel source
#                                once into the cache, for the builds
#   kernel/build/<kernel>        builds a kernel from it once into the cache
#                                (a fixture for the boots)
#   kernel/firmware/<firmware>   builds the firmware a kernel's record names once
#                                into the cache (a fixture for its boots)
#   kernel/<platform>/boot       boots the case table, a fixture for
#   kernel/<platform>/<case>     each case of the harness, read from its console
#   kernel/<platform>/as-init    boots the program itself as the kernel's /init
# The cache is outside the build folder, so that every build folder shares
# one fetch and one build of each kernel.
set(GREET_KERNEL_CACHE ${greet_cache_home}/greet-kernels CACHE PATH
    "Where the kernels for the full-system boots are fetched and built, shared by build folders")
set(GREET_KERNEL_JOBS "" CACHE STRING
    "The jobs of each kernel build's make; empty: as many as the machine has processors")

set(kernel_dir ${CMAKE_CURRENT_LIST_DIR})
set(kernel_records ${kernel_dir}/kernels)
set(kernel_cases_source ${kernel_dir}/init/case_names.hpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kernel_cases_source})

# The kernels' records (kernels/README.md), read by name: each kernel's
# name, its file's, and its fields as kernel_<name>_<FIELD>, of which this
# file reads RELEASE, PACKAGE, BUILD (empty for a fetched kernel), QPACKAGE
# and FIRMWARE (empty for qemu's own). A field no kernel has fails, so that
# a misspelt one is not taken for one left out.
include(${PROJECT_SOURCE_DIR}/cmake/records.cmake)
file(GLOB kernel_record_files CONFIGURE_DEPENDS ${kernel_records}/*.toml)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kernel_record_files})
set(kernel_names)
foreach(file IN LISTS kernel_record_files)
    get_filename_component(name ${file} NAME_WLE)
    greet_read_record(${file} kernel_${name} release debian package build qemu qpackage machine
                      cpu console options append firmware)
    list(APPEND kernel_names ${name})
endforeach()

# The case names, from the harness's own list, one quoted name a line, so
# that the cases and their tests cannot differ.
file(STRINGS ${kernel_cases_source} kernel_case_lines REGEX "^    \"[a-z-]+\",$")
set(kernel_cases)
foreach(line IN LISTS kernel_case_lines)
    string(REGEX REPLACE "^    \"([a-z-]+)\",$" "\\1" name "${line}")
    list(APPEND kernel_cases ${name})
endforeach()
if(NOT kernel_cases)
    message(FATAL_ERROR "${kernel_cases_source}: no case names, one \"name\", a line")
endif()

# A build of a kernel starts before everything else and takes one test's
# place, one at a time: its make runs at a low priority (build.sh) with as
# many jobs as there are processors, so it takes what the other tests leave
# of the machine, and on two processors the rest of the suite goes on
# beside it. The source's fetch comes first of all.
set(kernel_build_properties SKIP_RETURN_CODE 77 TIMEOUT 3600 PROCESSORS 1 COST 10000
    RESOURCE_LOCK kernel-build)
if(GREET_KERNEL_JOBS)
    list(APPEND kernel_build_properties ENVIRONMENT GREET_KERNEL_JOBS=${GREET_KERNEL_JOBS})
endif()
# A boot may wait for others on a 2-core machine: boot.sh's deadline
# (60 s) ends a hung one well before this backstop.
set(kernel_boot_properties SKIP_RETURN_CODE 77 TIMEOUT 90 PROCESSORS 1)
set(kernel_made)
foreach(platform IN LISTS GREET_PLATFORM_LIST)
    set(kernel ${GREET_PLATFORM_${platform}_KERNEL})
    if(NOT kernel)
        continue()
    endif()
    if(NOT kernel IN_LIST kernel_names)
        message(FATAL_ERROR "${platform}'s kernel is ${kernel}, which tests/kernel/kernels/ "
                            "has no record for; known are ${kernel_names}")
    endif()
    if(NOT kernel IN_LIST kernel_made)
        list(APPEND kernel_made ${kernel})
        if(NOT kernel_${kernel}_BUILD)
            add_test(NAME kernel/fetch/${kernel}
                     COMMAND bash ${kernel_dir}/fetch.sh ${GREET_KERNEL_CACHE} ${kernel_records}
                             ${kernel})
            set_tests_properties(kernel/fetch/${kernel} PROPERTIES
                FIXTURES_SETUP kernel-${kernel} SKIP_RETURN_CODE 77 TIMEOUT 900 COST 5000)
        else()
            # Every built kernel comes from the one source package.
            set(package ${kernel_${kernel}_PACKAGE})
            if(NOT TEST kernel/source)
                set(kernel_source_package ${package})
                add_test(NAME kernel/source
                         COMMAND bash ${kernel_dir}/source.sh ${GREET_KERNEL_CACHE}
                                 ${kernel_${kernel}_RELEASE} ${package})
                set_tests_properties(kernel/source PROPERTIES
                    FIXTURES_SETUP kernel-source SKIP_RETURN_CODE 77 TIMEOUT 900 COST 20000)
            elseif(NOT package STREQUAL kernel_source_package)
                message(FATAL_ERROR "tests/kernel/kernels/${kernel}.toml: it is built from "
                                    "${package}, the others from ${kernel_source_package}")
            endif()
            # The platform's own C compiler, the gcc beside its g++.
            string(REGEX REPLACE "g\\+\\+$" "gcc" cc "${GREET_PLATFORM_${platform}_CXX}")
            if(NOT kernel_first_built)
                set(kernel_first_built ${kernel})
                set(kernel_first_cc ${cc})
                set(kernel_first_built_platform ${platform})
            endif()
            add_test(NAME kernel/build/${kernel}
                     COMMAND bash ${kernel_dir}/build.sh ${GREET_KERNEL_CACHE} ${kernel_records}
                             ${kernel} ${cc})
            set_tests_properties(kernel/build/${kernel} PROPERTIES
                FIXTURES_REQUIRED kernel-source FIXTURES_SETUP kernel-${kernel} ${kernel_build_properties})
        endif()
    endif()
    # The firmware, built by the platform's own C compiler as its kernel is,
    # from the source of the qemu that boots it; a build of a few seconds,
    # after a fetch of the source.
    set(firmware ${kernel_${kernel}_FIRMWARE})
    set(boot_fixtures kernel-${kernel})
    if(firmware)
        list(APPEND boot_fixtures kernel-firmware-${firmware})
        if(NOT TEST kernel/firmware/${firmware})
            string(REGEX REPLACE "g\\+\\+$" "gcc" cc "${GREET_PLATFORM_${platform}_CXX}")
            add_test(NAME kernel/firmware/${firmware}
                     COMMAND bash ${kernel_dir}/firmware.sh ${GREET_KERNEL_CACHE} ${firmware}
                             ${kernel_${kernel}_QPACKAGE} ${cc})
            set_tests_properties(kernel/firmware/${firmware} PROPERTIES
                FIXTURES_SETUP kernel-firmware-${firmware} SKIP_RETURN_CODE 77 TIMEOUT 900 COST 5000)
        endif()
    endif()

    # The program and its fixtures, as the platform's build made them.
    greet_kernel_register_source(${platform} register_source)
    set(register)
    if(platform STREQUAL "amd64")
        set(init $<TARGET_FILE:kernel-init>)
        if(register_source)
            set(register $<TARGET_FILE:kernel-register>)
        endif()
    else()
        set(init ${PROJECT_BINARY_DIR}/platforms/${platform}/kernel-init)
        if(register_source)
            set(register ${PROJECT_BINARY_DIR}/platforms/${platform}/kernel-register)
        endif()
    endif()
    set(boot bash ${kernel_dir}/boot.sh)
    set(where ${kernel_records} ${GREET_KERNEL_CACHE} ${kernel})
    set(programs ${GREET_PLATFORM_${platform}_BINARY} ${init} ${register})
    set(work ${PROJECT_BINARY_DIR}/kernel/${platform})

    add_test(NAME kernel/${platform}/boot COMMAND ${boot} cases ${where} ${work}/cases ${programs})
    add_test(NAME kernel/${platform}/as-init COMMAND ${boot} init ${where} ${work}/init ${programs})
    set_tests_properties(kernel/${platform}/boot kernel/${platform}/as-init PROPERTIES
        FIXTURES_REQUIRED "${boot_fixtures}" ${kernel_boot_properties})
    set_tests_properties(kernel/${platform}/boot PROPERTIES FIXTURES_SETUP kernel-${platform}-boot)

    # The register fixture, run under qemu-user instead of a kernel on
    # purpose, must tell the two apart, and fail (where the platform has a
    # qemu-user at all).
    if(register_source AND GREET_PLATFORM_${platform}_EMULATOR)
        add_test(NAME kernel/${platform}/register-fails-under-qemu-user
                 COMMAND bash ${kernel_dir}/machinery/expect.sh 1 "kept its value across"
                         ${GREET_PLATFORM_${platform}_EMULATOR} -cpu ${GREET_PLATFORM_${platform}_CPU} ${register})
        set_tests_properties(kernel/${platform}/register-fails-under-qemu-user PROPERTIES TIMEOUT 20)
    endif()

    # Linux 6.1 has no seccomp filter for alpha, m68k or SPARC (their
    # arch/*/Kconfig select no HAVE_ARCH_SECCOMP_FILTER): the harness's
    # exit-refused case, which needs one, is not there on their kernels,
    # all built here (ARCH, the build field's first word). Every other
    # kernel filters: Debian's have SECCOMP_FILTER, and each built one's
    # fragment asks for it.
    string(REGEX REPLACE " .*" "" kernel_arch "${kernel_${kernel}_BUILD}")
    foreach(name IN LISTS kernel_cases)
        if(name STREQUAL "register" AND NOT register_source)
            continue()
        endif()
        if(name STREQUAL "exit-refused" AND kernel_arch MATCHES "^(alpha|m68k|sparc)$")
            continue()
        endif()
        add_test(NAME kernel/${platform}/${name}
                 COMMAND bash ${kernel_dir}/case.sh ${work}/cases/console.log ${name})
        set_tests_properties(kernel/${platform}/${name} PROPERTIES
            FIXTURES_REQUIRED kernel-${platform}-boot SKIP_RETURN_CODE 77 TIMEOUT 10)
    endforeach()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/machinery.cmake)
