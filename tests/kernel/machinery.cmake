# The boots' own machinery, each proven by a fixture that must fail, and
# fail as expected (machinery/expect.sh checks the status and the reason): a
# guest that never ends fails by boot.sh's deadline, well before CTest's
# timeout; a missing qemu-system program fails where GREET_REQUIRE_TOOLS=1
# (and skips where not), and so does a missing firmware; a case the boot reported failed, a case it never
# reported and a wrong line on the terminal each fail their case test. (Each
# register fixture's own proof, kernel/<platform>/register-fails-under-qemu-user,
# is in tests.cmake.)
set(machinery ${kernel_dir}/machinery)
set(machinery_work ${PROJECT_BINARY_DIR}/kernel/machinery)
# Records and a cache of stand-ins: the "hang" kernel boots on a qemu that
# waits for ever, the "absent" one needs a qemu that is not installed, the
# "no-line" one reports an init's exit with status 0 with no line before
# it, the "exit-1" one the line and then an init's exit with status 1, and
# the "unbuilt" one needs a firmware that the cache lacks.
set(stand_in_records ${machinery_work}/kernels)
file(REMOVE_RECURSE ${stand_in_records})
file(WRITE ${stand_in_records}/hang.toml "qemu = \"${machinery}/hang.sh\"\nconsole = \"ttyS0\"\n")
file(WRITE ${stand_in_records}/absent.toml "qemu = \"greet-no-such-qemu-system\"\n"
     "qpackage = \"greet-no-such-package\"\nconsole = \"ttyS0\"\n")
file(WRITE ${stand_in_records}/no-line.toml
     "qemu = \"${machinery}/no-line.sh\"\nconsole = \"ttyS0\"\n")
file(WRITE ${stand_in_records}/exit-1.toml
     "qemu = \"${machinery}/exit-1.sh\"\nconsole = \"ttyS0\"\n")
file(WRITE ${stand_in_records}/unbuilt.toml "qemu = \"${machinery}/hang.sh\"\nconsole = \"ttyS0\"\n"
     "firmware = \"greet-no-such-firmware\"\n")
foreach(name hang absent no-line exit-1 unbuilt)
    file(WRITE ${machinery_work}/cache/${name}/kernel "not a kernel\n")
    file(WRITE ${machinery_work}/cache/${name}/version "0\n")
endforeach()
set(stand_ins ${stand_in_records} ${machinery_work}/cache)
set(any_file ${machinery}/console.log)

set(expect bash ${machinery}/expect.sh)
add_test(NAME kernel/machinery/hang-fails-by-deadline
         COMMAND ${expect} 1 "^FAIL: no end within 2 s$"
                 ${CMAKE_COMMAND} -E env GREET_KERNEL_DEADLINE=2
                 bash ${kernel_dir}/boot.sh init ${stand_ins} hang ${machinery_work}/hang ${any_file} ${any_file})
add_test(NAME kernel/machinery/missing-qemu-fails
         COMMAND ${expect} 1 "^FAIL: greet-no-such-qemu-system is not installed .*GREET_REQUIRE_TOOLS=1"
                 ${CMAKE_COMMAND} -E env GREET_REQUIRE_TOOLS=1
                 bash ${kernel_dir}/boot.sh init ${stand_ins} absent ${machinery_work}/absent ${any_file} ${any_file})
add_test(NAME kernel/machinery/case-reported-failed
         COMMAND ${expect} 1 "^greet-kernel: pipe FAIL: exit 1, not exit 0$"
                 bash ${kernel_dir}/case.sh ${machinery}/console.log pipe)
add_test(NAME kernel/machinery/case-not-reported
         COMMAND ${expect} 1 "^FAIL: the boot did not report file$"
                 bash ${kernel_dir}/case.sh ${machinery}/console.log file)
add_test(NAME kernel/machinery/terminal-wrong-line
         COMMAND ${expect} 1 "^FAIL: the console showed, between the reports: Hello, World[?]$"
                 bash ${kernel_dir}/case.sh ${machinery}/console.log terminal)
add_test(NAME kernel/machinery/missing-firmware-fails
         COMMAND ${expect} 1 "^FAIL: no firmware greet-no-such-firmware in .*GREET_REQUIRE_TOOLS=1"
                 ${CMAKE_COMMAND} -E env GREET_REQUIRE_TOOLS=1
                 bash ${kernel_dir}/boot.sh init ${stand_ins} unbuilt ${machinery_work}/unbuilt ${any_file} ${any_file})
# An init that exits 0 without its line fails as-init, after the two boots
# more that a line lost by the kernel is given.
add_test(NAME kernel/machinery/as-init-without-line-fails
         COMMAND ${expect} 1 "^FAIL: no line followed by exitcode=0x00000000 [(]the kernel reported exitcode=0x00000000[)]$"
                 bash ${kernel_dir}/boot.sh init ${stand_ins} no-line ${machinery_work}/no-line ${any_file} ${any_file})
# An init that writes the line and exits 1 fails as-init: only exit status 0
# after the line passes.
add_test(NAME kernel/machinery/as-init-exit-1-fails
         COMMAND ${expect} 1 "^FAIL: no line followed by exitcode=0x00000000 [(]the kernel reported exitcode=0x00000100[)]$"
                 bash ${kernel_dir}/boot.sh init ${stand_ins} exit-1 ${machinery_work}/exit-1 ${any_file} ${any_file})
# expect.sh matches the whole output, however long: a command that prints a
# matching line first and a hundred thousand after it passes. The same
# match through a pipe into grep -q under pipefail is false
# (early_reader.sh), which is how expect.sh once failed a register fixture's
# proof that had printed the line it looked for.
add_test(NAME kernel/machinery/expect-reads-a-long-output
         COMMAND ${expect} 0 "^the line$" bash -c "echo 'the line'; seq 100000")
add_test(NAME kernel/machinery/early-reader-under-pipefail-fails
         COMMAND ${expect} 1 "^the pipeline is false [(]statuses 141 0[)], though its first line matches$"
                 bash ${machinery}/early_reader.sh)
# Without GREET_REQUIRE_TOOLS the missing qemu skips, by exit status 77.
add_test(NAME kernel/machinery/missing-qemu-skips
         COMMAND ${expect} 77 "^SKIP: greet-no-such-qemu-system is not installed"
                 ${CMAKE_COMMAND} -E env --unset=GREET_REQUIRE_TOOLS
                 bash ${kernel_dir}/boot.sh init ${stand_ins} absent ${machinery_work}/absent-skip ${any_file} ${any_file})
# The check of a built kernel's configuration: a fragment line that
# olddefconfig drops (a loop device, where tinyconfig has no block layer)
# fails the build before it compiles anything, with the first kernel this
# configuration builds, its architecture and compiler.
if(kernel_first_built)
    file(WRITE ${machinery_work}/built/dropped.toml
         "release = \"${kernel_${kernel_first_built}_RELEASE}\"\n"
         "package = \"${kernel_source_package}\"\n"
         "build = \"${kernel_${kernel_first_built}_BUILD}\"\nconsole = \"ttyS0\"\n")
    file(MAKE_DIRECTORY ${machinery_work}/built-cache/source)
    file(CREATE_LINK ${GREET_KERNEL_CACHE}/source/${kernel_source_package}
         ${machinery_work}/built-cache/source/${kernel_source_package} SYMBOLIC)
    file(CREATE_LINK ${GREET_KERNEL_CACHE}/source/${kernel_source_package}.lock
         ${machinery_work}/built-cache/source/${kernel_source_package}.lock SYMBOLIC)
    add_test(NAME kernel/machinery/fragment-line-dropped-fails
             COMMAND ${expect} 1 "^dropped.config: CONFIG_BLK_DEV_LOOP=y, but the configuration has no CONFIG_BLK_DEV_LOOP$"
                     ${CMAKE_COMMAND} -E env GREET_KERNEL_FRAGMENTS=${machinery}
                     bash ${kernel_dir}/build.sh ${machinery_work}/built-cache ${machinery_work}/built
                     dropped ${kernel_first_cc})
    set_tests_properties(kernel/machinery/fragment-line-dropped-fails PROPERTIES
                         FIXTURES_REQUIRED kernel-source TIMEOUT 120)

    # The case that waits on a full non-blocking pipe through twenty stops
    # and continues fails, on a built kernel (the first platform's that has
    # one, built without the calls with 32-bit times), for a program that
    # gives up at its first EAGAIN: a boot of the harness with that stand-in
    # as its /greet, and its report.
    set(platform ${kernel_first_built_platform})
    set(give_up_work ${machinery_work}/give-up)
    add_test(NAME kernel/machinery/give-up-boot
             COMMAND bash ${kernel_dir}/boot.sh cases ${kernel_records} ${GREET_KERNEL_CACHE}
                     ${kernel_first_built} ${give_up_work}
                     ${PROJECT_BINARY_DIR}/platforms/${platform}/kernel-give-up
                     ${PROJECT_BINARY_DIR}/platforms/${platform}/kernel-init)
    set_tests_properties(kernel/machinery/give-up-boot PROPERTIES
        FIXTURES_REQUIRED kernel-${kernel_first_built} FIXTURES_SETUP kernel-give-up-boot
        ${kernel_boot_properties})
    add_test(NAME kernel/machinery/continued-twenty-times-fails-a-program-that-gives-up
             COMMAND ${expect} 1 "^greet-kernel: continued-twenty-times FAIL: wrote nothing$"
                     bash ${kernel_dir}/case.sh ${give_up_work}/console.log continued-twenty-times)
    set_tests_properties(kernel/machinery/continued-twenty-times-fails-a-program-that-gives-up
        PROPERTIES FIXTURES_REQUIRED kernel-give-up-boot SKIP_RETURN_CODE 77 TIMEOUT 10)
endif()

set(boot_machinery kernel/machinery/hang-fails-by-deadline kernel/machinery/missing-qemu-fails
    kernel/machinery/as-init-without-line-fails kernel/machinery/as-init-exit-1-fails
    kernel/machinery/expect-reads-a-long-output kernel/machinery/early-reader-under-pipefail-fails
    kernel/machinery/case-reported-failed kernel/machinery/case-not-reported
    kernel/machinery/terminal-wrong-line kernel/machinery/missing-qemu-skips)

# The harness's own checks, on the machine that builds it: the native
# harness, run as an ordinary process, runs the cases it is given on the
# program it is given, on this machine's kernel. Stand-ins for greet that
# write a wrong byte, write nothing, exit 1, exit 3 after the line, die of
# SIGTERM or never end must each fail their cases for that reason, the last
# by its deadline, in seconds; greet with a nop where its trap goes
# (trap-nop) fails the case that refuses its exits, running on into its
# entry code again until its deadline; the harness itself, where the
# SIG_IGN it sets up for a program is refused (refuse_sigpipe_action, as a
# broken rt_sigaction of the platform layer it shares with greet would
# refuse it), fails that case for its set-up; a name that is no case's
# fails the run, where it would select nothing. The real program passes the
# same cases (all but those that need a PID namespace, and so root, or a
# terminal).
add_executable(refuse_sigpipe_action ${machinery}/refuse_sigpipe_action.cpp)
target_compile_options(refuse_sigpipe_action PRIVATE ${GREET_WARNINGS})
target_include_directories(refuse_sigpipe_action PRIVATE ${PROJECT_SOURCE_DIR}/tests)
set(harness $<TARGET_FILE:kernel-init>)
add_test(NAME kernel/machinery/harness-wrong-byte
         COMMAND ${expect} 1 "^greet-kernel: file FAIL: wrote 14 bytes, \"Hello, World[?]\\\\n\"$"
                 ${harness} ${machinery}/wrong-byte.sh pipe file)
add_test(NAME kernel/machinery/harness-nothing-written
         COMMAND ${expect} 1 "^greet-kernel: pipe FAIL: wrote nothing$"
                 ${harness} ${machinery}/silent.sh pipe)
add_test(NAME kernel/machinery/harness-wrong-end
         COMMAND ${expect} 1 "^greet-kernel: broken-pipe FAIL: exit 1, not killed by signal [0-9]+$"
                 ${harness} /bin/false broken-pipe)
add_test(NAME kernel/machinery/harness-wrong-status
         COMMAND ${expect} 1 "^greet-kernel: pipe FAIL: exit 3, not exit 0$"
                 ${harness} ${machinery}/wrong-status.sh pipe)
add_test(NAME kernel/machinery/harness-wrong-signal
         COMMAND ${expect} 1 "^greet-kernel: broken-pipe FAIL: killed by signal 15, not killed by signal 13$"
                 ${harness} ${machinery}/terminated.sh broken-pipe)
add_test(NAME kernel/machinery/harness-trap-nop-fails-exit-refused
         COMMAND ${expect} 1 "^greet-kernel: exit-refused FAIL: no end within 5 s, not killed by signal 4$"
                 ${harness} $<TARGET_FILE:trap-nop> exit-refused)
add_test(NAME kernel/machinery/harness-set-up-refused
         COMMAND ${expect} 1 "^greet-kernel: broken-pipe-ignored FAIL: set-up failed: rt_sigaction of SIGPIPE to SIG_IGN, error 1, not killed by signal 13$"
                 $<TARGET_FILE:refuse_sigpipe_action> ${harness} $<TARGET_FILE:greet> broken-pipe-ignored)
add_test(NAME kernel/machinery/harness-hang-fails-by-deadline
         COMMAND ${expect} 1 "^greet-kernel: pipe FAIL: no end within 5 s, not exit 0$"
                 ${harness} ${machinery}/hang.sh pipe)
add_test(NAME kernel/machinery/harness-restart-hang-fails-by-deadline
         COMMAND ${expect} 1 "^greet-kernel: restart FAIL: not asleep in ppoll within its deadline$"
                 ${harness} ${machinery}/hang.sh restart)
add_test(NAME kernel/machinery/harness-unknown-case-fails
         COMMAND ${expect} 2 "^greet-kernel: FAIL: no case is named devnull$"
                 ${harness} $<TARGET_FILE:greet> pipe devnull)
add_test(NAME kernel/machinery/harness-passes-greet
         COMMAND ${expect} 0 "^greet-kernel: done$"
                 ${harness} $<TARGET_FILE:greet> pipe file dev-null closed read-only dev-full
                 broken-pipe broken-pipe-ignored broken-pipe-blocked restart continued-twenty-times
                 exit-refused)
set(harness_machinery kernel/machinery/harness-wrong-byte kernel/machinery/harness-nothing-written
    kernel/machinery/harness-wrong-end kernel/machinery/harness-wrong-status
    kernel/machinery/harness-wrong-signal kernel/machinery/harness-trap-nop-fails-exit-refused
    kernel/machinery/harness-set-up-refused kernel/machinery/harness-hang-fails-by-deadline
    kernel/machinery/harness-restart-hang-fails-by-deadline
    kernel/machinery/harness-unknown-case-fails kernel/machinery/harness-passes-greet)
# Each in a folder of its own, where its cases make their files.
foreach(test IN LISTS harness_machinery)
    string(REPLACE "kernel/machinery/" "" folder ${test})
    file(MAKE_DIRECTORY ${machinery_work}/${folder})
    set_tests_properties(${test} PROPERTIES WORKING_DIRECTORY ${machinery_work}/${folder})
endforeach()
set_tests_properties(${boot_machinery} ${harness_machinery} PROPERTIES TIMEOUT 20)
