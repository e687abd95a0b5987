# VARNOCK_WERROR: -Werror on the sources of this repository only. Files generated into the build
# tree (moc, rcc, test discovery) are not ours to fix, so their warnings stay warnings; the
# libraries we link come from the system and are not built here.

# Every target defined in DIR and below it.
function(varnock_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    varnock_targets_below(${subdir} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Appends -Werror to each of our own source files of every compiled target. Call it once, after
# every subdirectory has been added; it appends, so per-file options set before it stay.
function(varnock_warnings_as_errors)
  varnock_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${source} NORMALIZE in_build_tree)
      cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${source} NORMALIZE in_source_tree)
      if(NOT in_source_tree OR in_build_tree OR NOT source MATCHES "\\.(c|cc|cpp|cxx)$")
        continue()
      endif()
      # A file shared by two targets of one folder gets the flag once.
      get_property(options SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY COMPILE_OPTIONS)
      if(NOT "-Werror" IN_LIST options)
        set_property(SOURCE ${source} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -Werror)
      endif()
    endforeach()
  endforeach()
endfunction()
