# Run after gtest_discover_tests has written TARGET*_tests.cmake in DIR:
# takes out the SKIP_REGULAR_EXPRESSION that the GoogleTest module gives
# every test it registers, so that only the exit status (SKIP_RETURN_CODE)
# marks a skip, and a failing test whose output holds "[  SKIPPED ]" is
# reported as failed. CTest adds to a test's skip expressions each time the
# property is set, so no later setting could replace the module's.
# Usage: cmake -DDIR=... -DTARGET=... -P skip_by_status_only.cmake
file(GLOB lists "${DIR}/${TARGET}*_tests.cmake")
foreach(list IN LISTS lists)
    file(READ "${list}" content)
    string(REPLACE [===[SKIP_REGULAR_EXPRESSION [==[\[  SKIPPED \]]==]]===] "" content "${content}")
    if(content MATCHES "SKIP_REGULAR_EXPRESSION")
        message(FATAL_ERROR "${list}: a skip expression this script does not know; only exit status 77 may mark a skip")
    endif()
    file(WRITE "${list}" "${content}")
endforeach()
