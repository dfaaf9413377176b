# The SH compiler's fault (t_bit.py), for every configured platform whose row
# names the `sh` architecture folder:
#   <platform>/SuperhTBit.Executable   every conditional branch of the program
#                                  tests a T set before it
#   <platform>/SuperhTBit.StaleT       the loop of the fault: the check fails it
#                                  where it computes wrong under the emulator
#   <platform>/SuperhTBit.TSet         the same loop with its test: it computes
#                                  right, and the check passes it
#   SuperhTBit.MissingObjdump...       the check skips (77) where the compiler
#                                  names no objdump, and fails (1) under
#                                  GREET_REQUIRE_TOOLS=1
# The fixtures come from each platform's own build (fixtures.cmake); the
# compiler, emulator and processor model from its row.
set(superh_dir ${CMAKE_CURRENT_LIST_DIR})
set(superh_first_binary)
foreach(platform IN LISTS GREET_PLATFORM_LIST)
    set(row GREET_PLATFORM_${platform})
    if(NOT "sh" IN_LIST ${row}_ARCH)
        continue()
    endif()
    set(built ${PROJECT_BINARY_DIR}/platforms/${platform})
    set(run ${${row}_EMULATOR} ${${row}_CPU} ${${row}_CXX})
    add_test(NAME ${platform}/SuperhTBit.Executable
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/python.sh ../superh/t_bit.py
                     ${${row}_CXX} ${${row}_BINARY})
    add_test(NAME ${platform}/SuperhTBit.StaleT COMMAND bash ${superh_dir}/fixture.sh stale ${run} ${built}/sh-stale-t)
    add_test(NAME ${platform}/SuperhTBit.TSet COMMAND bash ${superh_dir}/fixture.sh set ${run} ${built}/sh-t-set)
    set_tests_properties(${platform}/SuperhTBit.Executable ${platform}/SuperhTBit.StaleT ${platform}/SuperhTBit.TSet
                         PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
    if(NOT superh_first_binary)
        set(superh_first_binary ${${row}_BINARY})
    endif()
endforeach()

if(superh_first_binary)
    # `false` stands for a compiler that names no objdump.
    greet_missing_tool_tests(SuperhTBit.MissingObjdump python3 ${superh_dir}/t_bit.py false ${superh_first_binary})
endif()
