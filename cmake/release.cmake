# The release: `cmake --build build --target dist` writes build/dist/ for
# every configured platform, by release/dist.py (the source tarball of the
# tree's commit, the executables, the Debian packages, the Debian source
# package and their APT repository, the RPM packages, the source RPM and
# their dnf and zypper repository, the image as one tar, the SPDX document,
# SHA256SUMS and its signature), and prints docs/release.md's checksum
# table. It needs Python 3, as the image does, git for the tarball,
# dpkg-deb, dpkg-source and apt-ftparchive for the Debian packages, rpmbuild
# and createrepo_c for the RPM ones.
# The time written into the packages and the image where SOURCE_DATE_EPOCH
# is unset is GREET_SOURCE_DATE_EPOCH, which the image uses too.
# GREET_REPOSITORY_URL is where the release folder is to be published: the
# repositories' greet.repo, the RPM packages' URL and the SPDX document's
# download locations name it. Its default is where a release built here is
# served for a try (docs/release.md).
set(GREET_REPOSITORY_URL "http://127.0.0.1:8000" CACHE STRING
    "The address the release folder (build/dist) is published at")
# GREET_IMAGE_NAME is the image's name in the release's image tar, the one
# `podman load` and `ctr images import` give it, with the version as its
# tag: the repository the image is published to, as
# registry.example.org/greet. Its default has no registry, so that loading
# the tar claims no namespace that someone else owns.
set(GREET_IMAGE_NAME "greet" CACHE STRING
    "The image's name in the release's image tar, before :VERSION: the repository it is published to")

if(Python3_FOUND AND NOT GREET_CROSS_BUILD)
    set(dist_arguments)
    set(dist_depends greet)
    foreach(platform IN LISTS GREET_PLATFORM_LIST)
        set(row GREET_PLATFORM_${platform})
        list(APPEND dist_arguments
             "--platform=${platform}|${${row}_BINARY}|${${row}_DEBIAN}|${${row}_RPM}|${${row}_OCI_NAME}|${${row}_CXX}|${${row}_LINKER}")
        list(APPEND dist_depends ${${row}_TARGET})
    endforeach()
    add_custom_target(dist
        COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/release/dist.py
                ${PROJECT_BINARY_DIR}/dist ${PROJECT_BINARY_DIR}/release
                --version ${PROJECT_VERSION} --source ${PROJECT_SOURCE_DIR} --build-folder ${PROJECT_BINARY_DIR}
                --manual ${PROJECT_SOURCE_DIR}/man/greet.1
                --epoch ${GREET_SOURCE_DATE_EPOCH} --url ${GREET_REPOSITORY_URL}
                --image-name ${GREET_IMAGE_NAME} ${dist_arguments}
                --image ${GREET_IMAGE_ANNOTATIONS}
        DEPENDS ${dist_depends}
        VERBATIM)
endif()
