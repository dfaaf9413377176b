# The boots' own machinery, each proven by a fixture that must fail, and
# fail as expected (machinery/expect.sh checks the status and the reason): a
# guest that never ends fails by boot.sh's deadline, well before CTest's
# timeout; a missing qemu-system program fails where HELLO_REQUIRE_TOOLS=1
# (and skips where not); a case the boot reported failed, a case it never
# reported and a wrong line on the terminal each fail their case test. (Each
# register fixture's own proof, kernel/<platform>/register-fails-under-qemu-user,
# is in tests.cmake.)
set(machinery ${kernel_dir}/machinery)
set(machinery_work ${PROJECT_BINARY_DIR}/kernel/machinery)
# A table and a cache of stand-ins: the "hang" kernel boots on a qemu that
# waits for ever, the "absent" one needs a qemu that is not installed.
file(WRITE ${machinery_work}/kernels.table
     "hang   | - | - | ${machinery}/hang.sh        | - | - | - | ttyS0 | -\n"
     "absent | - | - | hello-no-such-qemu-system | hello-no-such-package | - | - | ttyS0 | -\n")
foreach(arch hang absent)
    file(WRITE ${machinery_work}/cache/${arch}/kernel "not a kernel\n")
    file(WRITE ${machinery_work}/cache/${arch}/busybox "not busybox\n")
    file(WRITE ${machinery_work}/cache/${arch}/version "0\n")
endforeach()
set(stand_ins ${machinery_work}/kernels.table ${machinery_work}/cache)
set(any_file ${machinery}/console.log)

set(expect bash ${machinery}/expect.sh)
add_test(NAME kernel/machinery/hang-fails-by-deadline
         COMMAND ${expect} 1 "^FAIL: no end within 2 s$"
                 ${CMAKE_COMMAND} -E env HELLO_KERNEL_DEADLINE=2
                 bash ${kernel_dir}/boot.sh init ${stand_ins} hang ${machinery_work}/hang ${any_file} ${any_file})
add_test(NAME kernel/machinery/missing-qemu-fails
         COMMAND ${expect} 1 "^FAIL: hello-no-such-qemu-system is not installed .*HELLO_REQUIRE_TOOLS=1"
                 ${CMAKE_COMMAND} -E env HELLO_REQUIRE_TOOLS=1
                 bash ${kernel_dir}/boot.sh init ${stand_ins} absent ${machinery_work}/absent ${any_file} ${any_file})
add_test(NAME kernel/machinery/case-reported-failed
         COMMAND ${expect} 1 "^hello-kernel: pipe FAIL: status 1, not 0$"
                 bash ${kernel_dir}/case.sh ${machinery}/console.log pipe)
add_test(NAME kernel/machinery/case-not-reported
         COMMAND ${expect} 1 "^FAIL: the boot did not report file$"
                 bash ${kernel_dir}/case.sh ${machinery}/console.log file)
add_test(NAME kernel/machinery/terminal-wrong-line
         COMMAND ${expect} 1 "^FAIL: the console showed, between the reports: Hello, World[?]$"
                 bash ${kernel_dir}/case.sh ${machinery}/console.log terminal)
# Without HELLO_REQUIRE_TOOLS the missing qemu skips, by exit status 77.
add_test(NAME kernel/machinery/missing-qemu-skips
         COMMAND ${expect} 77 "^SKIP: hello-no-such-qemu-system is not installed"
                 ${CMAKE_COMMAND} -E env --unset=HELLO_REQUIRE_TOOLS
                 bash ${kernel_dir}/boot.sh init ${stand_ins} absent ${machinery_work}/absent-skip ${any_file} ${any_file})
set_tests_properties(kernel/machinery/hang-fails-by-deadline kernel/machinery/missing-qemu-fails
                     kernel/machinery/case-reported-failed kernel/machinery/case-not-reported
                     kernel/machinery/terminal-wrong-line kernel/machinery/missing-qemu-skips
                     PROPERTIES TIMEOUT 20)
