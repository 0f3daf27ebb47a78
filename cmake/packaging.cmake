# Packages of the installed collection, made by `cpack` in a build folder: a
# .deb on Linux, a .zip in a Windows (cross) build. Both hold what
# `cmake --install` puts below its prefix.
#
# The .deb installs below /opt/exercise-collection rather than /usr: the 22
# programs have generic names (min_coins, string_ops) that have no place in
# /usr/bin, and /opt/<package> is where an add-on package keeps a tree of its
# own. So the programs land in /opt/exercise-collection/bin, outside PATH until
# a user adds it, and the documentation in
# /opt/exercise-collection/share/doc/exercise_collection, the same layout as any
# other install prefix.

set(CPACK_PACKAGE_NAME exercise-collection)
set(CPACK_PACKAGE_VENDOR "the exercise collection's authors")
set(CPACK_PACKAGE_CONTACT "the exercise collection's authors <nobody@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/fuzz/out/" "/bench/out/")

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  # A cross tree has no Windows packaging tools; a .zip needs none. It unpacks
  # to one folder with bin\ and share\doc\ inside.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /opt/exercise-collection)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  # exercise_check runs each learner's command in a sandbox made by bubblewrap where it is installed.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bubblewrap)
  # The dependencies (libc, the C++ runtime) are read from the programs by
  # dpkg-shlibdeps (Debian: dpkg-dev); without it they are named by hand.
  find_program(DPKG_SHLIBDEPS_EXECUTABLE dpkg-shlibdeps)
  if(DPKG_SHLIBDEPS_EXECUTABLE)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  elseif(CMAKE_CXX_FLAGS MATCHES "-stdlib=libc\\+\\+")
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libc++1, libc++abi1")
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
  endif()
endif()

include(CPack)
