# `cmake --build <build> --target autograder`: the bundles that a teacher
# uploads to a grading platform, in <build>/autograder/:
#   exercise-autograder-gradescope.zip     setup.sh, run_autograder, autograde.sh,
#                                          annotate.py, points and the .deb
#   exercise-autograder-prairielearn.zip   grade, setup.sh, autograde.sh,
#                                          annotate.py, points and the .deb
# The .deb is made by cpack from this build, into <build>/autograder/deb, so the
# target depends on every installed target. Native Linux builds only: the
# bundles hold a .deb.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT EXERCISE_TESTS_ONLY)
  set(autograder_dir ${CMAKE_BINARY_DIR}/autograder)
  set(bundle_sources ${PROJECT_SOURCE_DIR}/autograder)
  set(bundles ${autograder_dir}/exercise-autograder-gradescope.zip
              ${autograder_dir}/exercise-autograder-prairielearn.zip)
  add_custom_target(autograder
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${autograder_dir}/deb
    COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake -G DEB -B ${autograder_dir}/deb
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${bundle_sources} -DOUT=${autograder_dir} -DDEB_DIR=${autograder_dir}/deb
            -P ${PROJECT_SOURCE_DIR}/cmake/autograder_bundles.cmake
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    BYPRODUCTS ${bundles}
    COMMENT "Making the autograder bundles in ${autograder_dir}"
    VERBATIM)
  # Every installed target, which the subfolders have added by now (this file is
  # included after them), must be built before cpack installs them.
  cmake_language(DEFER CALL autograder_depends)
  function(autograder_depends)
    get_property(targets GLOBAL PROPERTY INSTALLED_TARGETS)
    add_dependencies(autograder ${targets})
  endfunction()
endif()
