# Packs the autograder bundles (cmake/autograder.cmake): the scripts of
# SOURCE, with the one .deb of DEB_DIR, into OUT's two .zip files, the entry
# point and setup.sh executable.
#   cmake -DSOURCE=<autograder/> -DOUT=<build>/autograder -DDEB_DIR=<folder of the .deb> -P autograder_bundles.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB debs ${DEB_DIR}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb in ${DEB_DIR}, found ${count}")
endif()
set(shared autograde.sh annotate.py points setup.sh)
foreach(platform gradescope prairielearn)
  if(platform STREQUAL "gradescope")
    set(entry run_autograder)
  else()
    set(entry grade)
  endif()
  set(stage ${OUT}/${platform})
  file(REMOVE_RECURSE ${stage})
  file(MAKE_DIRECTORY ${stage})
  # The entry point and setup.sh are run; the rest is read.
  file(COPY ${SOURCE}/${entry} ${SOURCE}/setup.sh DESTINATION ${stage}
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  file(COPY ${SOURCE}/autograde.sh ${SOURCE}/annotate.py ${SOURCE}/points ${debs} DESTINATION ${stage}
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  get_filename_component(deb ${debs} NAME)
  set(zip ${OUT}/exercise-autograder-${platform}.zip)
  file(REMOVE ${zip})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip -- ${entry} ${shared} ${deb}
                  WORKING_DIRECTORY ${stage} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "packing ${zip} failed: ${status}")
  endif()
endforeach()
