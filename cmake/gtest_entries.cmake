# Included by ctest (a test include file): makes the ctest entries of one test program from the list of its
# tests written after its build (list_gtests.cmake). Variables set by the including file:
#   TARGET, BINARY, LIST_FILE, WORKING_DIRECTORY, TIMEOUT (seconds per entry, before the time factor)
#   TIME_BASE   the build's base of the tests' time factor (tests/support/time_scale.h): TIMEOUT is
#               multiplied by it and by MORV_TEST_TIME_SCALE from the environment ctest runs in, as the
#               tests' own limits are, so that a scaled run is not cut short.
#   PER         "suite": one entry per test suite, named TARGET.SUITE, running the suite's tests in one
#               process; "test": one entry per test, named SUITE.TEST.
#   THREAD_MARKS  when not empty, a folder: each suite entry sets MORV_THREAD_MARK to a file in it, which the
#               program writes when its tests started a thread (tests/support/test_main.cpp).
#   THREADED_ONLY when not empty, the THREAD_MARKS folder of another build that ran these suites: once it
#               exists, only the suites it marked get an entry here.
#   ENVIRONMENT   a list of NAME=VALUE for every entry.
if(NOT EXISTS "${LIST_FILE}")
  add_test("${TARGET}_NOT_BUILT" "${TARGET}_NOT_BUILT")
  return()
endif()
file(STRINGS "${LIST_FILE}" lines)

# The environment's factor in thousandths, rounded up: MORV_TEST_TIME_SCALE takes digits with an optional
# fraction, as the test programs read it (tests/support/time_scale.cpp); unset or empty is 1.
set(scale "$ENV{MORV_TEST_TIME_SCALE}")
if(scale STREQUAL "")
  set(scale 1)
endif()
set(thousandths 0)
if(scale MATCHES "^0*([0-9]+)(\\.([0-9]+))?$")
  set(whole "${CMAKE_MATCH_1}")
  set(fraction "${CMAKE_MATCH_3}000")
  string(SUBSTRING "${fraction}" 0 3 thousandths)
  string(SUBSTRING "${fraction}" 3 -1 beyond)
  string(REGEX REPLACE "^0+([0-9])" "\\1" thousandths "${thousandths}")
  math(EXPR thousandths "${whole} * 1000 + ${thousandths}")
  if(beyond MATCHES "[1-9]")
    math(EXPR thousandths "${thousandths} + 1")
  endif()
endif()
if(thousandths EQUAL 0)
  message(FATAL_ERROR "MORV_TEST_TIME_SCALE=\"${scale}\": the tests' time factor must be a positive number such as 2 or 1.5")
endif()
if(NOT DEFINED TIME_BASE)
  set(TIME_BASE 1)
endif()
math(EXPR TIMEOUT "(${TIMEOUT} * ${TIME_BASE} * ${thousandths} + 999) / 1000")
set(current_suite "")
set(threaded_only FALSE)
if(THREADED_ONLY AND IS_DIRECTORY "${THREADED_ONLY}")
  set(threaded_only TRUE)
endif()

macro(morv_entry name)
  add_test("${name}" "${BINARY}" ${ARGN})
  set(environment ${ENVIRONMENT})
  if(THREAD_MARKS)
    list(APPEND environment "MORV_THREAD_MARK=${THREAD_MARKS}/${mark}")
  endif()
  set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${WORKING_DIRECTORY}" TIMEOUT ${TIMEOUT}
    ENVIRONMENT "${environment}")
endmacro()

foreach(line IN LISTS lines)
  # "Suite." (or "Prefix/Suite." and "Suite/0." with a comment after it) opens a suite; "  Test" (maybe
  # with a comment) names one of its tests.
  if(line MATCHES "^([^ #]+)\\.( .*)?$")
    set(current_suite "${CMAKE_MATCH_1}")
    string(MAKE_C_IDENTIFIER "${TARGET}.${current_suite}" mark)
    if(PER STREQUAL "suite" AND NOT (threaded_only AND NOT EXISTS "${THREADED_ONLY}/${mark}"))
      morv_entry("${TARGET}.${current_suite}" "--gtest_filter=${current_suite}.*")
    endif()
  elseif(PER STREQUAL "test" AND current_suite AND line MATCHES "^  ([^ #]+)")
    morv_entry("${current_suite}.${CMAKE_MATCH_1}" "--gtest_filter=${current_suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()
