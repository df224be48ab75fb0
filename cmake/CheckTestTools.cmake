# Run by the `test_tools` test (cmake -P): every program the tests start must be
# on PATH. A missing one fails here, by name and with the package that has it,
# instead of failing somewhere inside a test or leaving a check out.
#   cmake -DNCR_TEST_TOOLS="prog=package;..." -P CheckTestTools.cmake
set(missing "")
foreach(entry IN LISTS NCR_TEST_TOOLS)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 program)
  list(GET pair 1 package)
  unset(found)
  find_program(found NAMES ${program} NO_CACHE NO_DEFAULT_PATH PATHS ENV PATH)
  if(NOT found)
    string(APPEND missing "\n  ${program} (Debian package ${package})")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "test_tools: programs the tests start are missing:${missing}\n"
                      "scripts/setup.sh installs them.")
endif()
message(STATUS "test_tools: every program the tests start is on PATH")
