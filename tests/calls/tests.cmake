# The check of the call sites (call_sites.py), for every configured platform:
#   <platform>/CallSites.Executable       every exit call of the program is
#                                         followed by the platform's trap
#                                         (and, on SPARC, every system call's
#                                         trap by a mov of its number into g1)
#   <platform>/CallSites.TrapReplacedByNopFails
#                                         the program with a nop where its
#                                         trap goes (trap-nop, from
#                                         tests/trap/fixtures.cmake) fails
#                                         the check, for that alone
#   <platform>/CallSites.CountBeforeTaFails
#                                         on SPARC, the register fixture,
#                                         which counts in the instruction
#                                         before a trap, fails it, for that
#   CallSites.MissingObjdump...           the check skips (77) where the
#                                         compiler names no objdump, and
#                                         fails (1) under GREET_REQUIRE_TOOLS=1
# The fixtures come from each platform's own build, the compiler, which
# names its objdump, from its row.
set(calls_dir ${CMAKE_CURRENT_LIST_DIR})
foreach(platform IN LISTS GREET_PLATFORM_LIST)
    set(row GREET_PLATFORM_${platform})
    if(platform STREQUAL "amd64")
        set(trap_nop $<TARGET_FILE:trap-nop>)
    else()
        set(trap_nop ${PROJECT_BINARY_DIR}/platforms/${platform}/trap-nop)
    endif()
    add_test(NAME ${platform}/CallSites.Executable
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/python.sh ../calls/call_sites.py
                     ${${row}_CXX} ${${row}_BINARY})
    add_test(NAME ${platform}/CallSites.TrapReplacedByNopFails
             COMMAND bash ${calls_dir}/fixture.sh trap ${${row}_CXX} ${trap_nop})
    set_tests_properties(${platform}/CallSites.Executable ${platform}/CallSites.TrapReplacedByNopFails
                         PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
    # The SPARC platforms' register fixtures (tests/kernel/fixtures.cmake).
    greet_kernel_register_source(${platform} register_source)
    if(register_source MATCHES "/sparc[^/]*\\.cpp$")
        add_test(NAME ${platform}/CallSites.CountBeforeTaFails
                 COMMAND bash ${calls_dir}/fixture.sh replay ${${row}_CXX}
                         ${PROJECT_BINARY_DIR}/platforms/${platform}/kernel-register)
        set_tests_properties(${platform}/CallSites.CountBeforeTaFails PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
    endif()
endforeach()

# `false` stands for a compiler that names no objdump.
greet_missing_tool_tests(CallSites.MissingObjdump python3 ${calls_dir}/call_sites.py false $<TARGET_FILE:greet>)
