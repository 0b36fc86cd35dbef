# Collects the sources of one layer. New files are picked up at the next build
# without editing a list, so each subsystem folder stays self-contained.
function(dravik_collect_sources out_var)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp"
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
    list(APPEND all ${found})
  endforeach()
  set(${out_var} ${all} PARENT_SCOPE)
endfunction()

# The name a shared library is loaded by at run time (its SONAME), for the
# libraries the program opens on first use instead of linking them.
function(dravik_library_soname out_var library)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p "${library}" OUTPUT_VARIABLE dump ERROR_QUIET)
  string(REGEX MATCH "SONAME +([^ \n]+)" found "${dump}")
  set(soname "${CMAKE_MATCH_1}")
  if(NOT soname)
    message(FATAL_ERROR "${library} has no SONAME")
  endif()
  set(${out_var} ${soname} PARENT_SCOPE)
endfunction()
