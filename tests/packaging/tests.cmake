# The packaging tests, each a script here that exits 77 where it lacks its
# tool: the install, the manual page, reproducibility, the published
# checksums, the container image and the engines that run it, the release,
# its Debian and RPM packages, the repositories as apt, dnf and zypper meet
# them, the release's sources and the README's commands. Included by
# tests/CMakeLists.txt, which sets greet_cache_home.

# The install, the manual page, reproducibility, the published checksum
# and the container image.
set(packaging ${CMAKE_CURRENT_LIST_DIR})
add_test(NAME Packaging.Install COMMAND bash ${packaging}/install.sh ${PROJECT_BINARY_DIR})
add_test(NAME Packaging.ManualPage
         COMMAND bash ${packaging}/manual.sh ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION})
add_test(NAME Packaging.Reproducible
         COMMAND bash ${packaging}/reproducible.sh ${PROJECT_SOURCE_DIR} ${CMAKE_CXX_COMPILER}
                 "${GREET_PLATFORM_LIST}")
# Each configured platform as NAME|BINARY|COMPILER|LINKER, for the published
# checksums.
set(checksum_platforms)
foreach(platform IN LISTS GREET_PLATFORM_LIST)
    set(row GREET_PLATFORM_${platform})
    list(APPEND checksum_platforms "${platform}|${${row}_BINARY}|${${row}_CXX}|${${row}_LINKER}")
endforeach()
add_test(NAME Packaging.PublishedChecksum
         COMMAND bash ${packaging}/checksum.sh ${PROJECT_SOURCE_DIR} ${checksum_platforms})
# The check itself must be able to fail: another executable in amd64's place
# is caught, where docs/release.md has a row for this toolchain.
add_test(NAME Packaging.PublishedChecksumCatchesAnother
         COMMAND bash ${packaging}/checksum.sh ${PROJECT_SOURCE_DIR}
                 "amd64|$<TARGET_FILE:refuse_getpid>|${CMAKE_CXX_COMPILER}|ld")
set(another_published "FAIL: amd64: sha256 [0-9a-f]+; docs/release.md publishes")
set_tests_properties(Packaging.PublishedChecksumCatchesAnother PROPERTIES
                     PASS_REGULAR_EXPRESSION "${another_published}"
                     SKIP_RETURN_CODE 77 TIMEOUT 60)
# docs/platforms.md's table against the platforms' records; the sizes too,
# when this build's compilers are those the table's sizes were measured with.
set(sizes_toolchain other)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_EQUAL 12.2.0)
    set(sizes_toolchain pinned)
endif()
set(platform_binaries)
foreach(platform IN LISTS GREET_PLATFORM_LIST)
    list(APPEND platform_binaries ${platform}=${GREET_PLATFORM_${platform}_BINARY})
endforeach()
add_test(NAME Packaging.PlatformTable
         COMMAND bash ${packaging}/python.sh platform_table.py ${PROJECT_SOURCE_DIR}
                 ${sizes_toolchain} ${platform_binaries})
# The CMake and bash readers of the platforms' records against tomllib.
add_test(NAME Packaging.PlatformRecordsReadAlike
         COMMAND bash ${packaging}/python.sh platform_records.py ${PROJECT_SOURCE_DIR} ${CMAKE_COMMAND})
set_tests_properties(Packaging.PlatformRecordsReadAlike PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
# The image: each platform as ARCHITECTURE[/VARIANT]=BINARY|QEMU|CPU|CLASS|ORDER|MACHINE.
set(image_platforms)
foreach(platform IN LISTS GREET_PLATFORM_LIST)
    set(row GREET_PLATFORM_${platform})
    set(run "${${row}_BINARY}|${${row}_EMULATOR}|${${row}_CPU}")
    set(elf "${${row}_CLASS}|${${row}_ORDER}|${${row}_MACHINE}")
    list(APPEND image_platforms "${${row}_OCI_NAME}=${run}|${elf}")
endforeach()
# The image is written once, before the tests that read it, so that no two of
# them rewrite it under each other.
add_test(NAME Packaging.ImageWritten
         COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target image)
set_tests_properties(Packaging.ImageWritten PROPERTIES FIXTURES_SETUP image)
add_test(NAME Packaging.Image
         COMMAND bash ${packaging}/image.sh ${PROJECT_BINARY_DIR} ${image_platforms})
add_test(NAME Packaging.ImageUnderPodman COMMAND bash ${packaging}/podman.sh ${PROJECT_BINARY_DIR})
set_tests_properties(Packaging.Image Packaging.ImageUnderPodman PROPERTIES FIXTURES_REQUIRED image)
# The README's podman line as printed, from a checkout whose path has
# capitals, in a podman store of the test's own, which it leaves empty.
add_test(NAME Packaging.PodmanReadmeLine
         COMMAND bash ${packaging}/podman_line.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
set_tests_properties(Packaging.PodmanReadmeLine PROPERTIES
                     FIXTURES_REQUIRED image SKIP_RETURN_CODE 77 TIMEOUT 300)

# The release: build/dist is written once, before the tests that read it,
# and never while the image is being written, since both build every
# platform in this build folder. The signed release is made apart, in a
# scratch build of its own.
add_test(NAME Packaging.DistWritten COMMAND bash ${packaging}/dist.sh ${PROJECT_BINARY_DIR})
set_tests_properties(Packaging.DistWritten PROPERTIES FIXTURES_SETUP dist)
set_tests_properties(Packaging.ImageWritten Packaging.DistWritten PROPERTIES
                     RESOURCE_LOCK build_folder)
add_test(NAME Packaging.ReleaseChecksums
         COMMAND bash ${packaging}/sums.sh ${PROJECT_SOURCE_DIR} ${CMAKE_CXX_COMPILER}
                 ${PROJECT_VERSION})
# docs/release.md's checksum table against the one the dist target printed.
add_test(NAME Packaging.ChecksumTable
         COMMAND bash ${packaging}/python.sh checksum_table.py ${PROJECT_SOURCE_DIR}
                 ${PROJECT_BINARY_DIR}/release/checksums.md)
set_tests_properties(Packaging.ChecksumTable PROPERTIES FIXTURES_REQUIRED dist)
# Each platform as NAME|DEBIAN|BINARY|QEMU|CPU.
set(deb_platforms)
foreach(platform IN LISTS GREET_PLATFORM_LIST)
    set(row GREET_PLATFORM_${platform})
    list(APPEND deb_platforms
         "${platform}|${${row}_DEBIAN}|${${row}_BINARY}|${${row}_EMULATOR}|${${row}_CPU}")
endforeach()
add_test(NAME Packaging.DebianPackages
         COMMAND bash ${packaging}/deb.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
                 ${PROJECT_VERSION} ${deb_platforms})
add_test(NAME Packaging.ImageArchive
         COMMAND bash ${packaging}/archive.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
                 ${PROJECT_VERSION} ${GREET_SOURCE_DATE_EPOCH} ${GREET_IMAGE_NAME}
                 ${checksum_platforms})
set_tests_properties(Packaging.DebianPackages Packaging.ImageArchive PROPERTIES
                     FIXTURES_REQUIRED dist)
add_test(NAME Packaging.Licence COMMAND bash ${packaging}/licence.sh ${PROJECT_SOURCE_DIR})

# The RPM packages, the repositories as apt, dnf and zypper meet them (each
# test serving the release over HTTP on loopback, signed with a throwaway
# key), the release signed and not, and its SPDX document. Each platform as
# NAME|ARCHITECTURE|BINARY, its Debian or its rpm architecture.
set(rpm_platforms)
set(apt_platforms)
foreach(platform IN LISTS GREET_PLATFORM_LIST)
    set(row GREET_PLATFORM_${platform})
    list(APPEND rpm_platforms "${platform}|${${row}_RPM}|${${row}_BINARY}")
    list(APPEND apt_platforms "${platform}|${${row}_DEBIAN}|${${row}_BINARY}")
endforeach()
add_test(NAME Packaging.RpmPackages
         COMMAND bash ${packaging}/rpm.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
                 ${PROJECT_VERSION} ${GREET_SOURCE_DATE_EPOCH} ${rpm_platforms})
add_test(NAME Packaging.Sbom
         COMMAND bash ${packaging}/sbom.sh ${PROJECT_BINARY_DIR} ${PROJECT_VERSION}
                 ${GREET_SOURCE_DATE_EPOCH})
add_test(NAME Packaging.Dnf
         COMMAND bash ${packaging}/dnf.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
                 ${PROJECT_VERSION} ${rpm_platforms})
add_test(NAME Packaging.Zypper
         COMMAND bash ${packaging}/zypper.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
                 ${PROJECT_VERSION} ${rpm_platforms})
# apt runs in a Debian root that mmdebstrap makes (Packaging.AptRoot, a
# fixture of the APT test).
set(GREET_ROOT_CACHE ${greet_cache_home}/greet-roots CACHE PATH
    "Where the tests' Debian roots are made, shared by build folders")
add_test(NAME Packaging.AptRoot COMMAND bash ${packaging}/apt_root.sh ${GREET_ROOT_CACHE})
set_tests_properties(Packaging.AptRoot PROPERTIES
                     FIXTURES_SETUP apt-root SKIP_RETURN_CODE 77 TIMEOUT 900)
add_test(NAME Packaging.Apt
         COMMAND bash ${packaging}/apt.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
                 ${PROJECT_VERSION} ${GREET_ROOT_CACHE} ${apt_platforms})
set_tests_properties(Packaging.Apt PROPERTIES FIXTURES_REQUIRED "dist;apt-root")
# No package of Debian 12 answers to the name greet, by the Contents indexes
# of Debian's archive, which apt fetches into a state of the test's own, kept
# beside the roots.
add_test(NAME Packaging.AptNameUnclaimed
         COMMAND bash ${packaging}/apt_names.sh ${GREET_ROOT_CACHE})
set_tests_properties(Packaging.AptNameUnclaimed PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
# The README's first command, as printed, in a new machine's Debian root, as
# `mmdebstrap --variant=apt` makes it (Packaging.MinimalRoot): it installs
# what the build needs, builds the program and runs it. The same command
# without its install fails there.
add_test(NAME Packaging.MinimalRoot
         COMMAND bash ${packaging}/apt_root.sh ${GREET_ROOT_CACHE} minimal)
set_tests_properties(Packaging.MinimalRoot PROPERTIES
                     FIXTURES_SETUP minimal-root SKIP_RETURN_CODE 77 TIMEOUT 900)
add_test(NAME Packaging.QuickStart
         COMMAND bash ${packaging}/quick_start.sh ${PROJECT_SOURCE_DIR} ${GREET_ROOT_CACHE})
add_test(NAME Packaging.QuickStartCatchesAMissingInstall
         COMMAND bash ${packaging}/quick_start.sh ${PROJECT_SOURCE_DIR} ${GREET_ROOT_CACHE}
                 "cmake -B build && cmake --build build --target greet && build/greet")
set_tests_properties(Packaging.QuickStartCatchesAMissingInstall PROPERTIES PASS_REGULAR_EXPRESSION
                     "FAIL: the command exited 127: sh: 1: cmake: not found")
set_tests_properties(Packaging.QuickStart Packaging.QuickStartCatchesAMissingInstall PROPERTIES
                     FIXTURES_REQUIRED minimal-root SKIP_RETURN_CODE 77 TIMEOUT 900)
# The release's sources, each test from a release of its own made from a
# clone of the tree's commit: the tarball, the same from two clones, HEAD's
# tree, refused with one file changed; the Debian source package, from
# apt-get source, built by dpkg-buildpackage for amd64 and cross-built for
# arm64 in a Debian build machine's root, as `mmdebstrap --variant=buildd`
# makes it (Packaging.BuilddRoot), each the release's package; the source
# RPM, rebuilt, and the tarball built by rpmbuild -ta, in a machine of the
# test's own, each the release's executable.
add_test(NAME Packaging.SourceTarball
         COMMAND bash ${packaging}/tarball.sh ${PROJECT_SOURCE_DIR} ${CMAKE_CXX_COMPILER}
                 ${PROJECT_VERSION} ${GREET_SOURCE_DATE_EPOCH})
add_test(NAME Packaging.BuilddRoot
         COMMAND bash ${packaging}/apt_root.sh ${GREET_ROOT_CACHE} buildd)
set_tests_properties(Packaging.BuilddRoot PROPERTIES
                     FIXTURES_SETUP buildd-root SKIP_RETURN_CODE 77 TIMEOUT 900)
add_test(NAME Packaging.AptSource
         COMMAND bash ${packaging}/apt_source.sh ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION}
                 ${GREET_ROOT_CACHE})
set_tests_properties(Packaging.AptSource PROPERTIES FIXTURES_REQUIRED buildd-root)
add_test(NAME Packaging.SourceRpm
         COMMAND bash ${packaging}/srpm.sh ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION})
set_tests_properties(Packaging.SourceTarball Packaging.AptSource Packaging.SourceRpm PROPERTIES
                     SKIP_RETURN_CODE 77 TIMEOUT 600)
# .ci/run runs the README's test command, word for word; the check fails on
# another (the README's first command).
add_test(NAME Packaging.CiRunsReadmeCommand
         COMMAND bash ${packaging}/ci_command.sh ${PROJECT_SOURCE_DIR} test)
set(ci_runs_another "FAIL: [.]ci/run runs \\[bash setup[.]sh test .*\\], ")
string(APPEND ci_runs_another "where README[.]md prints \\[bash setup[.]sh build ")
add_test(NAME Packaging.CiRunsReadmeCommandCatchesAnother
         COMMAND bash ${packaging}/ci_command.sh ${PROJECT_SOURCE_DIR} build)
set_tests_properties(Packaging.CiRunsReadmeCommandCatchesAnother PROPERTIES
                     PASS_REGULAR_EXPRESSION "${ci_runs_another}")
set_tests_properties(Packaging.CiRunsReadmeCommand Packaging.CiRunsReadmeCommandCatchesAnother
                     PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 10)
set_tests_properties(Packaging.RpmPackages Packaging.Sbom Packaging.Dnf Packaging.Zypper PROPERTIES
                     FIXTURES_REQUIRED dist)
add_test(NAME Packaging.SignedRelease
         COMMAND bash ${packaging}/signed.sh ${PROJECT_SOURCE_DIR} ${CMAKE_CXX_COMPILER})
# The HTTP server, throwaway keys and the end of what the package managers
# leave running, proven on a fixture that must fail.
add_test(NAME Packaging.RepositoryMachinery COMMAND bash ${packaging}/repository_machinery.sh)
# The machine of the test's own and the terminal that the dnf and zypper
# tests type docs/install.md's lines at, proven on a fixture that must fail.
add_test(NAME Packaging.MachineMachinery COMMAND bash ${packaging}/machine_machinery.sh)

set_tests_properties(Packaging.Install Packaging.ManualPage Packaging.Reproducible
                     Packaging.PublishedChecksum Packaging.PlatformTable Packaging.Image
                     Packaging.ImageUnderPodman Packaging.DistWritten Packaging.ReleaseChecksums
                     Packaging.ChecksumTable Packaging.DebianPackages Packaging.ImageArchive
                     Packaging.Licence Packaging.RpmPackages Packaging.Sbom Packaging.Dnf
                     Packaging.Zypper Packaging.Apt Packaging.SignedRelease
                     Packaging.RepositoryMachinery Packaging.MachineMachinery
                     PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
# The image under real engines, each started by its test with its own
# folders, socket and loopback port: a registry, docker, containerd, podman's
# `kube play` of the Kubernetes manifests; and the machinery they share,
# proven on a fixture that must fail.
set(engine_tests Packaging.Registry Packaging.Docker Packaging.Containerd Packaging.Kubernetes)
add_test(NAME Packaging.Registry
         COMMAND bash ${packaging}/registry.sh ${PROJECT_BINARY_DIR} ${image_platforms})
add_test(NAME Packaging.Docker
         COMMAND bash ${packaging}/docker.sh ${PROJECT_BINARY_DIR} ${image_platforms})
add_test(NAME Packaging.Containerd
         COMMAND bash ${packaging}/containerd.sh ${PROJECT_BINARY_DIR} ${image_platforms})
add_test(NAME Packaging.Kubernetes
         COMMAND bash ${packaging}/kubernetes.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
# The digest the manifests name: docs/release.md's index of every platform,
# and, in a build of every platform, this build's.
add_test(NAME Packaging.KubernetesDigest
         COMMAND bash ${packaging}/kubernetes_digest.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}
                 ${GREET_SOURCE_DATE_EPOCH} "${GREET_ALL_PLATFORMS}" ${checksum_platforms})
set_tests_properties(Packaging.KubernetesDigest PROPERTIES
                     FIXTURES_REQUIRED image SKIP_RETURN_CODE 77 TIMEOUT 60)
add_test(NAME Packaging.DaemonMachinery COMMAND bash ${packaging}/daemon_machinery.sh)
set_tests_properties(${engine_tests} PROPERTIES FIXTURES_REQUIRED image)
set_tests_properties(${engine_tests} Packaging.DaemonMachinery PROPERTIES
                     SKIP_RETURN_CODE 77 TIMEOUT 300)
# dockerd and the containerd shims make folders under /run that no option
# moves; the tests that start them take turns, so that each removes only its own.
set_tests_properties(Packaging.Docker Packaging.Containerd Packaging.ImageArchive PROPERTIES
                     RESOURCE_LOCK host-run-folders)

# The checks of the image's layers expect the time it was written with.
set_tests_properties(Packaging.Image Packaging.Registry PROPERTIES
                     ENVIRONMENT GREET_IMAGE_EPOCH=${GREET_SOURCE_DATE_EPOCH})
