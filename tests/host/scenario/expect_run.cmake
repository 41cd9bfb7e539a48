# Runs COMMAND (a ;-list) and checks its exit code against CODE and what it printed against each
# regular expression in MATCH (a ;-list, all must be found in stdout and stderr together; one
# written with a leading '!' must not be found).
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(NOT rc EQUAL CODE)
  message(FATAL_ERROR "exit code ${rc}, expected ${CODE}\n${all}")
endif()
foreach(m IN LISTS MATCH)
  if(m MATCHES "^!(.*)")
    if(all MATCHES "${CMAKE_MATCH_1}")
      message(FATAL_ERROR "'${CMAKE_MATCH_1}' should not be in what it printed:\n${all}")
    endif()
  elseif(NOT all MATCHES "${m}")
    message(FATAL_ERROR "no '${m}' in what it printed:\n${all}")
  endif()
endforeach()
