# Sources are listed by name in each CMakeLists.txt. So that a new file is
# not left out of the build without notice, configuring fails when a .cpp
# under DIR is neither listed nor named as left out on purpose.
#   lynrir_check_listed(DIR PATTERN SOURCES... [EXCEPT FILES...])
# SOURCES and FILES are relative to DIR.
function(lynrir_check_listed dir pattern)
  cmake_parse_arguments(PARSE_ARGV 2 check "" "" "EXCEPT")
  file(GLOB_RECURSE present RELATIVE ${dir} ${dir}/${pattern})
  foreach(file ${present})
    if(NOT file IN_LIST check_UNPARSED_ARGUMENTS AND NOT file IN_LIST check_EXCEPT)
      message(FATAL_ERROR "${dir}/${file} is in no source list: add it to ${dir}/CMakeLists.txt")
    endif()
  endforeach()
endfunction()
