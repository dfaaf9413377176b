# The fixtures of the T-bit check (t_bit.py), for a platform whose row names
# the `sh` architecture folder: built exactly as greet is, with the same
# compiler, options and platform layer, in that platform's own cross build.
# Included by the top-level CMakeLists.txt after the greet target.
#   sh-stale-t   the loop of the SH compiler's fault (stale_t.cpp)
#   sh-t-set     the same loop written by hand with its test (t_set.cpp)
if("sh" IN_LIST GREET_PLATFORM_${GREET_PLATFORM}_ARCH)
    foreach(fixture stale_t t_set)
        string(REPLACE "_" "-" target sh-${fixture})
        greet_freestanding_executable(${target}
            ${CMAKE_CURRENT_LIST_DIR}/${fixture}.cpp platform/start.cpp ${GREET_START_ARCH} platform/memory.cpp)
    endforeach()
endif()
