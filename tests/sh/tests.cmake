# The SH compiler's fault (t_bit.py), for every configured platform whose row
# names the `sh` architecture folder:
#   <platform>/ShTBit.Executable   every conditional branch of the program
#                                  tests a T set before it
#   <platform>/ShTBit.StaleT       the loop of the fault: the check fails it
#                                  where it computes wrong under the emulator
#   <platform>/ShTBit.TSet         the same loop with its test: it computes
#                                  right, and the check passes it
#   ShTBit.MissingObjdump...       the check skips (77) where the compiler
#                                  names no objdump, and fails (1) under
#                                  GREET_REQUIRE_TOOLS=1
# The fixtures come from each platform's own build (fixtures.cmake); the
# compiler, emulator and processor model from its row.
set(sh_dir ${CMAKE_CURRENT_LIST_DIR})
set(sh_first_binary)
foreach(platform IN LISTS GREET_PLATFORM_LIST)
    set(row GREET_PLATFORM_${platform})
    if(NOT "sh" IN_LIST ${row}_ARCH)
        continue()
    endif()
    set(built ${PROJECT_BINARY_DIR}/platforms/${platform})
    set(run ${${row}_EMULATOR} ${${row}_CPU} ${${row}_CXX})
    add_test(NAME ${platform}/ShTBit.Executable
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/python.sh ../sh/t_bit.py
                     ${${row}_CXX} ${${row}_BINARY})
    add_test(NAME ${platform}/ShTBit.StaleT COMMAND bash ${sh_dir}/fixture.sh stale ${run} ${built}/sh-stale-t)
    add_test(NAME ${platform}/ShTBit.TSet COMMAND bash ${sh_dir}/fixture.sh set ${run} ${built}/sh-t-set)
    set_tests_properties(${platform}/ShTBit.Executable ${platform}/ShTBit.StaleT ${platform}/ShTBit.TSet
                         PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
    if(NOT sh_first_binary)
        set(sh_first_binary ${${row}_BINARY})
    endif()
endforeach()

if(sh_first_binary)
    # `false` stands for a compiler that names no objdump.
    greet_missing_tool_tests(ShTBit.MissingObjdump python3 ${sh_dir}/t_bit.py false ${sh_first_binary})
endif()
